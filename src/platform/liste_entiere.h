#pragma once
// A drop-down list of fixed width whose every entry shows whole: in a smaller size of its
// font when the longest entry is wider than the list.

class QComboBox;

// To call once the list is filled.
void montre_entrees_entieres(QComboBox &liste);
