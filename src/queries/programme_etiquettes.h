#pragma once
// One label set being worked on: the labels in their slots, which are shown, the current one,
// the clipboard, the size factor; opened from and saved to the year folder and configur.ini.
// The toolbar and the label panels are its windows; everything they decide is here.

#include "queries/etiquettes_travaux.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct etiquette_placee
{
    enreg_etiquette etiquette = nouvelle_etiquette();
    bool montree = true; // a deleted label stays hidden in its slot until a new one reuses it
};

class programme_etiquettes
{
public:
    explicit programme_etiquettes(QString jeu) : jeu_(std::move(jeu)) {}

    const QString &jeu() const { return jeu_; }
    bool sans_devis() const { return jeu_sans_devis(jeu_); }

    // Slots from 1; places()[n - 1] is slot n.
    std::vector<etiquette_placee> &places() { return places_; }
    const std::vector<etiquette_placee> &places() const { return places_; }
    etiquette_placee &place(int numero) { return places_.at(std::size_t(numero - 1)); }

    int nombre_etiquettes = 0;  // labels shown
    int etiquette_courante = 0; // 0: none
    int taille_etiquette = 1;   // 1 small, 2 medium, 3 large
    bool francs = false;        // the file's prices were in francs when opened
    std::optional<enreg_etiquette> presse_papier;

    // Reads [ETIQUETTE] of `chemin_configur` and the set's file of `dossier_annee` (created
    // empty when missing). The message when the file exists but cannot be read, or cannot be
    // created: the set is then not opened. `avertissement` receives a partial last record's
    // notice.
    [[nodiscard]] std::optional<QString> ouvre(const QString &dossier_annee,
                                               const QString &chemin_configur,
                                               QString *avertissement = nullptr);

    // A new label in the first hidden slot, or after the last: its slot, or std::nullopt when
    // 80 labels are shown ("Limité à 80").
    std::optional<int> nouvelle();
    // Hides the label and keeps its record in the clipboard.
    void efface(int numero);
    void copie(int numero);
    // The clipboard's designations, units and prices into the label's lines.
    bool colle(int numero);
    // Another road for the label: a different road resets its limits to the whole road.
    void change_voie(int numero, const QByteArray &voie);

    // Writes the shown labels, in slot order, each at the world place of its panel
    // (`pixel_panneau`(slot): the panel's corner in map-picture pixels), then [ETIQUETTE]
    // "Taille" and the euro marker. Either everything is written or nothing changes: the
    // label file is replaced only once configur.ini has been written. The message on failure.
    [[nodiscard]] std::optional<QString> enregistre(const QString &dossier_annee,
                                                    const QString &chemin_configur,
                                                    const repere_carte &repere,
                                                    const std::function<QPoint(int)> &pixel_panneau);

private:
    QString jeu_;
    std::vector<etiquette_placee> places_;
};

inline const QString message_limite_80 = QStringLiteral("Limité à 80");
inline const QString message_choisir_voie = QStringLiteral("Choisir VOIE de référence auparavant !");
