/*
 * Lets the user pick a run of consecutive sections on the loaded sheet and write one value over
 * all of it. The origin/end panel holds the run as two combo selections and passes the chosen rank
 * on through hooks. The legend filters mouse events on the left image, resolves a click to a value
 * or a band text, reads the run from the panel, asks for confirmation and writes into the shared
 * section table of u_cotyva. A width dialog serves the one band whose value is stepped by buttons.
 * After a cut, the panel's lists have to be rebuilt before a run is selected again.
 */
#include "sheets/D_origine_fin.h"

#include "core/fenetre_longue_vie.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/saisie_windows.h"
#include "sheets/D_tablette.h"
#include "sheets/F_feuill.h"
#include "sheets/liste_feuilles_voie.h"
#include "sheets/traduction_codes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Fits the two group boxes with a margin of 8: 8 + 242 + 8 = 258 across, and the lower box ends at
// 122 + 108 = 230, plus 8 gives 238.
constexpr QSize taille_panneau{258, 238};

// The rows in use of the section table, as a view into it: writing through the span changes the
// sheet itself. Empty when no sheet is loaded. Don't keep the span across a cut, which may change
// the table.
std::span<enreg_section> rangs_feuille()
{
    if (!u_cotyva::feuille_chargee || u_cotyva::tableau_sections.empty())
        return {};
    // The count is held between 0 and the table's size, so a count of 12 over a table of 10 gives
    // 10 rows, and a negative one gives none.
    return std::span<enreg_section>(u_cotyva::tableau_sections)
        .first(std::size_t(std::clamp<std::int32_t>(u_cotyva::nombre_sections, 0,
                                                    std::int32_t(u_cotyva::tableau_sections.size()))));
}

// The band combos' tags: what they apply, with the question's label and the positions.
struct combo_bande
{
    // The number montre_combo stores on the combo and ComboBox_changement looks up here.
    int tag;
    QStringView libelle;
    // Handed to applique_codes as the place in the record where the value is written.
    int position;
};
// Tags 1, 3 and 4 all belong to liste_annees, so the combo alone doesn't tell which band is meant;
// only the tag does.
constexpr std::array<combo_bande, 5> combos_bandes{{
    {1, u"revêtement : ", 17},
    {2, u"entreprise : ", 23},
    {3, u"fossé gauche : ", 19},
    {4, u"fossé droite : ", 21},
    {5, u"Structure : ", 5},
}};

} // namespace

// ---- the origin/end panel ----------------------------------------------------------------------

Tdialogue_origine_fin::Tdialogue_origine_fin(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dialogue_origine_fin"));
    resize(taille_panneau);
    setAutoFillBackground(true);
    // The list and button parameters are references to the member pointers, so each call fills the
    // members that the connections below rely on.
    const auto groupe = [this](const char *nom, const QString &titre, int y, const char *nom_liste,
                               QComboBox *&liste, const char *nom_bouton, QPushButton *&bouton) {
        auto *g = new QGroupBox(titre, this);
        g->setObjectName(QString::fromLatin1(nom));
        g->setGeometry(8, y, 242, 108);
        liste = new QComboBox(g);
        liste->setObjectName(QString::fromLatin1(nom_liste));
        liste->setGeometry(10, 24, 222, 26);
        liste->setMaxVisibleItems(25);
        bouton = new QPushButton(QStringLiteral("Couper"), g);
        bouton->setObjectName(QString::fromLatin1(nom_bouton));
        bouton->setGeometry(10, 60, 110, 32);
        return g;
    };
    Groupe_debut = groupe("Groupe_debut", QStringLiteral("Origine"), 6, "liste_origine", liste_origine,
                          "bouton_coupe_origine", bouton_coupe_origine);
    groupe_Fin = groupe("groupe_Fin", QStringLiteral("Fin"), 122, "liste_fin", liste_fin, "bouton_coupe_fin",
                        bouton_coupe_fin);
    // activated fires only on a user's choice. The setCurrentIndex calls in selectionne therefore
    // don't come back into these handlers.
    connect(liste_origine, &QComboBox::activated, this, [this] { LISTE_ORIGINECHANGE(); });
    connect(liste_fin, &QComboBox::activated, this, [this] { LISTE_FINCHANGE(); });
    connect(bouton_coupe_origine, &QPushButton::clicked, this, [this] { COUPURE_SECTION(coupure_plage::origine); });
    connect(bouton_coupe_fin, &QPushButton::clicked, this, [this] { COUPURE_SECTION(coupure_plage::fin); });
}

// Ranks count from 1 and list indexes from 0: indexes 0 and 4 give the run 1 to 5. Without a
// choice in both lists there is no run, and callers give up.
std::optional<plage_rangs> Tdialogue_origine_fin::plage() const
{
    if (liste_origine->currentIndex() < 0 || liste_fin->currentIndex() < 0)
        return std::nullopt;
    return plage_rangs{liste_origine->currentIndex() + 1, liste_fin->currentIndex() + 1};
}

void Tdialogue_origine_fin::montre_groupes(bool oui)
{
    Groupe_debut->setVisible(oui);
    groupe_Fin->setVisible(oui);
}

void Tdialogue_origine_fin::selectionne(plage_rangs plage)
{
    liste_origine->setCurrentIndex(plage.origine - 1);
    liste_fin->setCurrentIndex(plage.fin - 1);
}

// Refills both lists from the section table, one entry per row, so that an entry's index is its
// rank less 1. The whole sheet becomes the run: 7 rows select 1 to 7. Any earlier selection is
// lost, which is why COUPURE_SECTION sets its own afterwards.
void Tdialogue_origine_fin::CHANGEMENT_SECTIONNEMENT()
{
    liste_origine->clear();
    liste_fin->clear();
    const std::span<enreg_section> rangs = rangs_feuille();
    for (const enreg_section &r : rangs) {
        liste_origine->addItem(entree_plage(r.pk_debut));
        liste_fin->addItem(entree_plage(r.pk_fin));
    }
    // With no rows both lists stay empty, plage() returns nothing, and the hooks aren't called.
    if (rangs.empty())
        return;
    selectionne({1, int(rangs.size())});
    if (prend_rang)
        prend_rang(1);
    if (adapte_dessin)
        adapte_dessin(true);
}

void Tdialogue_origine_fin::LISTE_ORIGINECHANGE()
{
    change_liste(true);
}

void Tdialogue_origine_fin::LISTE_FINCHANGE()
{
    change_liste(false);
}

// Common to both lists; `origine` tells which one the user moved.
void Tdialogue_origine_fin::change_liste(bool origine)
{
    const std::optional<plage_rangs> p = plage();
    if (!p)
        return;
    // The combo already shows the new choice when this runs, so the pair read above contains it.
    // The pair that comes back is written to both lists, as the other end may have to follow.
    const plage_rangs choisie = origine ? choisit_origine(*p, p->origine) : choisit_fin(*p, p->fin);
    selectionne(choisie);
    if (prend_rang)
        prend_rang(origine ? choisie.origine : choisie.fin);
    if (adapte_dessin)
        adapte_dessin(origine);
}

// Cuts at one end of the run, then rebuilds the lists and selects the run worked out from the
// earlier one and the row counts before and after.
void Tdialogue_origine_fin::COUPURE_SECTION(coupure_plage quelle)
{
    const bool origine = quelle == coupure_plage::origine;
    // Replays the choice of that end first, so that the hooks have taken its rank before the cut.
    origine ? LISTE_ORIGINECHANGE() : LISTE_FINCHANGE();
    const std::optional<plage_rangs> avant = plage();
    if (!avant)
        return;
    // Set before the hook is called, and after the replay above, so the cut finds the chosen end
    // as the current section.
    u_cotyva::section_courante = origine ? avant->origine : avant->fin;
    // Read before the cut: apres_coupure compares it with the count afterwards.
    const int rangs_avant = u_cotyva::nombre_sections;
    if (coupe_manuelle)
        coupe_manuelle();
    CHANGEMENT_SECTIONNEMENT();
    // Has to follow the rebuild, which selects the whole sheet. The replay after it passes the
    // restored end to the hooks.
    selectionne(apres_coupure(*avant, quelle, rangs_avant, u_cotyva::nombre_sections));
    origine ? LISTE_ORIGINECHANGE() : LISTE_FINCHANGE();
}

void Tdialogue_origine_fin::closeEvent(QCloseEvent *evenement)
{
    garde_fermeture(*this, *evenement);
}

// ---- the width panel ---------------------------------------------------------------------------

Tdialogue_largeur::Tdialogue_largeur(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_largeur"));
    setFixedSize(300, 130);
    Label_commentaire = new QLabel(QStringLiteral("Commentaire:"), this);
    Label_commentaire->setGeometry(8, 8, 90, 22);
    Edit_commentaire = new QLineEdit(this);
    Edit_commentaire->setObjectName(QStringLiteral("Edit_commentaire"));
    Edit_commentaire->setMaxLength(30);
    garde_texte_windows(Edit_commentaire, [](const QString &c) { return message_caractere_interdit(c, champ_commentaire); });
    Edit_commentaire->setGeometry(100, 8, 190, 22);
    // textEdited reports typing only, so text set by the program doesn't reach the hook.
    connect(Edit_commentaire, &QLineEdit::textEdited, this, [this](const QString &texte) {
        if (change_commentaire)
            change_commentaire(texte);
    });
    Label_largeur = new QLabel(QStringLiteral(" Largeur "), this);
    Label_largeur->setGeometry(8, 44, 70, 26);
    Edit_largeur = new QLineEdit(this);
    Edit_largeur->setObjectName(QStringLiteral("Edit_largeur"));
    // The width changes only through the four buttons: each passes its tag to change_largeur and
    // shows the text that comes back.
    Edit_largeur->setReadOnly(true);
    Edit_largeur->setGeometry(80, 44, 60, 26);
    // Each row holds a reference to a member pointer, so assigning b.bouton in the loop sets the
    // member even though the row is const.
    const struct { QToolButton *&bouton; const char *texte; int tag; } boutons[] = {
        {SB_plus, "+", 1}, {SB_moins, "-", 2}, {SB_plus_dec, ".+", 3}, {SB_moins_dec, ".-", 4}};
    // Steps of 36 place the buttons at 146, 182, 218 and 254; the last ends at 288, inside the 300
    // of the dialog.
    int x = 146;
    for (const auto &b : boutons) {
        b.bouton = new QToolButton(this);
        b.bouton->setText(QString::fromLatin1(b.texte));
        b.bouton->setGeometry(x, 44, 34, 26);
        x += 36;
        // The tag is captured by value because the table is gone once the constructor returns.
        connect(b.bouton, &QToolButton::clicked, this, [this, tag = b.tag] {
            if (change_largeur)
                Edit_largeur->setText(change_largeur(tag));
        });
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(110, 90, 80, 30);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- the legend ----------------------------------------------------------------------------------

t_legende_plage::t_legende_plage(Tfenetre_Feuille &feuille, QObject *parent)
    : QObject(parent), feuille_(feuille), image_gauche_(feuille.Image_gauche)
{
    // Without tracking, moves arrive only while a button is held, and the cursor couldn't change
    // on hovering.
    feuille_.Image_gauche->setMouseTracking(true);
    feuille_.Image_gauche->installEventFilter(this);
    for (QComboBox *combo : {feuille_.liste_annees, feuille_.LISTE_ENTREPRISES, feuille_.liste_structures})
        connect(combo, &QComboBox::activated, this,
                [this, combo] { ComboBox_changement(combo, combo->property("tag").toInt()); });
}

bool t_legende_plage::actif() const
{
    return u_cotyva::feuille_chargee && u_cotyva::mode_origine_fin;
}

bool t_legende_plage::eventFilter(QObject *objet, QEvent *evenement)
{
    // The legend still gets events while ~QWidget takes the sheet window apart, after the
    // window's own destructor: the legend is known by its own pointer, and the window is
    // reached only on mouse events, which a window being destroyed never gets.
    const QEvent::Type type = evenement->type();
    if (objet != image_gauche_ || (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) || !actif())
        return QObject::eventFilter(objet, evenement);
    const auto *souris = static_cast<const QMouseEvent *>(evenement);
    if (type == QEvent::MouseMove) {
        // An empty structure_montree hook counts as false, here and in the click below, so the
        // cursor and the click resolve a point alike.
        const bool cliquable = resout_clic_legende(souris->position().toPoint(), structure_montree && structure_montree())
                                   .quoi != clic_legende::genre::rien;
        feuille_.Image_gauche->setCursor(cliquable ? curseur_ecran(1) : QCursor(Qt::ArrowCursor));
    } else if (souris->button() == Qt::LeftButton) {
        Image_gaucheMouseDown(souris->position().toPoint());
        // A left press is consumed while the legend is active, even where it hits nothing; other
        // buttons go on to the base class.
        return true;
    }
    return QObject::eventFilter(objet, evenement);
}

// Checks in turn the mode, the recording and the run, then resolves the point. A value is applied
// straight away; a band text opens the width dialog or a combo.
void t_legende_plage::Image_gaucheMouseDown(QPoint point)
{
    if (!actif())
        return;
    // An empty hook counts as a recording not begun, and the user gets the message.
    if (!enregistrement_debute || !enregistrement_debute()) {
        boites::information(message_debutez_enregistrement);
        return;
    }
    Tdialogue_origine_fin *p = panneau ? panneau() : nullptr;
    const std::optional<plage_rangs> plage = p ? p->plage() : std::nullopt;
    if (!plage)
        return;
    const clic_legende clic = resout_clic_legende(point, structure_montree && structure_montree());
    if (clic.quoi == clic_legende::genre::valeur) {
        applique_valeur(clic, *plage);
        return;
    }
    if (clic.quoi != clic_legende::genre::texte)
        return;
    // All three are hidden first, so at most one is open after a click.
    for (QComboBox *combo : {feuille_.liste_annees, feuille_.LISTE_ENTREPRISES, feuille_.liste_structures}) {
        combo->hide();
        combo->move(0, combo->y());
    }
    switch (clic.texte) {
    case texte_bande::largeur: applique_largeur_plage(*plage); break;
    case texte_bande::entreprise: montre_combo(feuille_.LISTE_ENTREPRISES, 2, clic.y_texte); break;
    case texte_bande::annee_surface: montre_combo(feuille_.liste_annees, 1, clic.y_texte); break;
    case texte_bande::structure: montre_combo(feuille_.liste_structures, 5, clic.y_texte); break;
    case texte_bande::annee_fosse_gauche: montre_combo(feuille_.liste_annees, 3, clic.y_texte); break;
    case texte_bande::annee_fosse_droite: montre_combo(feuille_.liste_annees, 4, clic.y_texte); break;
    }
}

void t_legende_plage::applique_valeur(const clic_legende &clic, const plage_rangs &plage)
{
    // Not tested for null: the caller got its run from this same panel.
    Tdialogue_origine_fin *p = panneau();
    // Values count from 1 and the label table from 0: value 3 takes label 2, while the character
    // written below is '3'.
    const QString question = question_valeur(
        u_cotyva::noms_caracteristiques[std::size_t(clic.caracteristique)],
        u_cotyva::libelles_caracteristiques[std::size_t(clic.caracteristique)][std::size_t(clic.valeur - 1)],
        p->liste_origine->currentText(), p->liste_fin->currentText());
    if (!boites::question(question))
        return;
    applique_codes(rangs_feuille(), plage, clic.position, QByteArray(1, char('0' + clic.valeur)));
    redessine();
}

void t_legende_plage::applique_largeur_plage(const plage_rangs &plage)
{
    if (!section_en_cours)
        return;
    Tdialogue_largeur panneau_largeur(feuille_.window());
    // The dialog's buttons work through the legend's own hook.
    panneau_largeur.change_largeur = change_largeur;
    panneau_largeur.Edit_largeur->setText(texte_largeur(section_en_cours().largeur));
    panneau_largeur.Label_commentaire->hide();
    panneau_largeur.Edit_commentaire->hide();
    panneau_largeur.exec();
    Tdialogue_origine_fin *p = panneau();
    // The question decides, however the dialog was closed. section_en_cours is called again here,
    // so the width applied is the one held after the buttons were used.
    if (boites::question(question_largeur(panneau_largeur.Edit_largeur->text(), p->liste_origine->currentText(),
                                          p->liste_fin->currentText())))
        applique_largeur(rangs_feuille(), plage, section_en_cours());
    redessine();
}

void t_legende_plage::montre_combo(QComboBox *combo, int tag, int y)
{
    combo->setProperty("tag", tag);
    // `y` is measured on the image, which scrolls; taking off the scroll bar's value gives the
    // visible place. A text at 500 with the bar at 120 puts the combo at 380.
    combo->move(0, y - feuille_.scrollbox->verticalScrollBar()->value());
    combo->show();
    combo->raise();
}

// Turns the chosen entry into the characters of its band and writes them over the run once
// confirmed. A combo that was never given a tag reads 0, matches no band and does nothing.
void t_legende_plage::ComboBox_changement(QComboBox *combo, int tag)
{
    Tdialogue_origine_fin *p = panneau ? panneau() : nullptr;
    const std::optional<plage_rangs> plage = p ? p->plage() : std::nullopt;
    const auto bande = std::find_if(combos_bandes.begin(), combos_bandes.end(),
                                    [tag](const combo_bande &c) { return c.tag == tag; });
    if (!plage || bande == combos_bandes.end())
        return;
    const int index = combo->currentIndex();
    if (boites::question(question_liste(bande->libelle.toString(), combo->currentText(),
                                        p->liste_origine->currentText(), p->liste_fin->currentText()))) {
        QByteArray valeurs;
        // One digit, from the entry's index held to 0 to 9: index 3 gives '3', index 12 gives '9'.
        if (tag == 5)
            valeurs = QByteArray(1, char('0' + std::clamp(index, 0, 9)));
        else if (tag == 2)
            valeurs = index >= 0 && index < u_cotyva::nombre_entreprises
                          ? code_entreprise_2(u_cotyva::table_entreprises[std::size_t(index)]) : QByteArray("  ");
        else
            valeurs = combo->currentText().toLatin1().leftJustified(2, ' ', true);
        applique_codes(rangs_feuille(), *plage, bande->position, valeurs);
    } else {
        // Refused: the selection is cleared, so the combo doesn't open next time on a value that
        // wasn't applied. This doesn't fire activated again.
        combo->setCurrentIndex(-1);
    }
    combo->hide();
    redessine();
}

void t_legende_plage::redessine()
{
    feuille_.DESSINE_FEUILLE();
    feuille_.DESSINE_CURSEUR();
}
