#pragma once
// The open base's working palette: the query passes recolour u_cotyva::palette_couleurs, and
// the copy taken when the base opens puts it back.

// u_cotyva::copie_palette_couleurs := u_cotyva::palette_couleurs (when a base opens).
void copie_palette();
// u_cotyva::palette_couleurs := u_cotyva::copie_palette_couleurs (before each query pass
// and when the queries mode ends).
void restaure_palette();
