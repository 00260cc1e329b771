#pragma once
// Joins the queries windows and the field-entry window, which do not know each other: a pick
// on the query map consults its section in the entry window, and the main window's
// "Etiquettes travaux" entries open a label set over the query map, a limit of a label being
// picked through the entry window in consultation, the tablet stepping only along the
// label's road.

class TFenetre_Principale;
class t_saisie_tablette;

void branche_requetes_et_saisie(TFenetre_Principale &principale, t_saisie_tablette &tablette);
