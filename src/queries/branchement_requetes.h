#pragma once
// Connects the windows of the queries mode to one another where one shows what another
// holds: the legend's texts in the listing and the statistics chart, the estimation's prices
// in the listing, the legend and the chart on the print preview's page, the listing on the
// printer. Each connection looks the windows up when it runs, as they come and go with the
// queries mode.

// Once, at start.
void branche_fenetres_requetes();
// Each time the queries mode creates its dialogs.
void branche_dialogues_requetes();
