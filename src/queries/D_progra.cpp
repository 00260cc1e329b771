/*
 * Runs the bar that edits the works labels over the map of the queries window. Each label exists
 * twice, as a numbered place in `programme` and as a copy in its panel, a child of the map
 * picture, and numbers count from 1 where the panel table counts from 0. Edits go to the place;
 * the stretch of road is then redrawn and the panel's copy brought up to date. A stretch has to be
 * wiped before its label's road or limits change, because it is computed from them. Opening loads
 * the map and then the labels, and quitting saves on request, drops the panels and draws the
 * general map again.
 */
#include "D_progra.h"

#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/fenetre_principale.h"
#include "core/ouverture_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/ecran_programme.h"
#include "queries/D_apercu.h"
#include "queries/D_coulep.h"
#include "queries/D_etique.h"
#include "queries/F_requet.h"
#include "queries/panneau_etiquette.h"
#include "queries/troncon_etiquette.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>

// Null while no bar is open: set by ouvre_programme_etiquettes once the opening has succeeded,
// cleared by the bar's destructor.
Tdialogue_programme *dialogue_programme = nullptr;

namespace {

constexpr std::uint8_t couleur_effacement = 15; // white
constexpr std::uint8_t couleur_voie = 13;       // silver, the plain road
// Direct colours for the panels' backgrounds, unlike the two above, which are indexes in the
// palette of the map.
constexpr QRgb jaune_selection = qRgb(255, 255, 0);
constexpr QRgb argent = qRgb(0xC0, 0xC0, 0xC0);

// Changes the window role of the palette, which shows on a plain widget when it fills its own
// background, as Panel_etiquette is set to do.
void colore(QWidget &w, QRgb couleur)
{
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(couleur));
    w.setPalette(p);
}

QPushButton *bouton(QWidget *parent, QHBoxLayout *rangee, const QString &texte, const QString &bulle)
{
    auto *b = new QPushButton(texte, parent);
    if (!bulle.isEmpty())
        b->setToolTip(bulle);
    rangee->addWidget(b);
    return b;
}

} // namespace

// Besides building the bar, plugs it into the map's painting and into the source of labels for the
// preview. Both functions hold `this`, so they must not outlive the bar.
Tdialogue_programme::Tdialogue_programme(const QString &jeu, Tfenetre_requetes &requetes)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      programme(jeu), requetes_(requetes)
{
    setAttribute(Qt::WA_DeleteOnClose);
    cree_composants();
    dialogue_etiquettes = new Tdialogue_etiquettes(this);
    dialogue_etiquettes->mode_devis = programme.sans_devis() ? mode_devis_sans : mode_devis_avec;
    dialogue_etiquettes->montre_couleurs = [this] {
        u_cotyva::type_requete = type_vue::etiquettes_travaux;
        // The number is copied when the colour dialog opens, so the colour goes to the label that
        // was current then. With no current label the query type is still set, but no dialog
        // opens.
        const int n = programme.etiquette_courante;
        if (n <= 0)
            return;
        // The label's stretch is drawn in its new colour once the quote dialog closes.
        Tdialogue_couleurs_epaisseurs couleurs(dialogue_etiquettes,
                                               [this, n](std::uint8_t c) { programme.place(n).etiquette.couleur = c; });
        couleurs.exec();
    };
    requetes_.Image_carto->dessine_dessus = [this](QPainter &p) { dessine_renvois(p); };
    sources_apercu::etiquettes = [this] { return etiquettes_a_imprimer(); };
}

Tdialogue_programme::~Tdialogue_programme()
{
    // The hooks go first because both read the panels, which are deleted next.
    requetes_.Image_carto->dessine_dessus = nullptr;
    sources_apercu::etiquettes = {};
    // The panels are children of the map picture and not of this bar, so Qt would not delete them
    // with it. After a normal quit the entries are already null, which delete accepts.
    qDeleteAll(panneaux_etiquettes);
    if (dialogue_programme == this)
        dialogue_programme = nullptr;
}

void Tdialogue_programme::cree_composants()
{
    setObjectName(QStringLiteral("dialogue_programme"));
    setAutoFillBackground(true);
    resize(654, 53);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    Panel_titre = new QLabel(QStringLiteral("Réalisation programme travaux"), this);
    Panel_titre->setAlignment(Qt::AlignCenter);
    colonne->addWidget(Panel_titre);
    auto *rangee = new QHBoxLayout;
    rangee->setContentsMargins(2, 0, 2, 2);
    colonne->addLayout(rangee);

    bouton_nouveau = bouton(this, rangee, QStringLiteral("+"), QStringLiteral("Nouvelle étiquette"));
    Panel_etiquette = new QLabel(QStringLiteral("N°:"), this);
    Panel_etiquette->setAutoFillBackground(true);
    colore(*Panel_etiquette, jaune_selection);
    Panel_etiquette->hide();
    rangee->addWidget(Panel_etiquette);
    Label_numero = new QLabel(this);
    Label_numero->setMinimumWidth(24);
    rangee->addWidget(Label_numero);
    ComboBox_voies = new QComboBox(this);
    ComboBox_voies->setToolTip(QStringLiteral("Liste voies"));
    ComboBox_voies->setMaxVisibleItems(25);
    ComboBox_voies->setMinimumWidth(90);
    rangee->addWidget(ComboBox_voies);
    bouton_origine_travaux = bouton(this, rangee, QStringLiteral("Début"), {});
    bouton_fin_travaux = bouton(this, rangee, QStringLiteral("Fin "), {});
    Label_longueur = new QLabel(this);
    Label_longueur->setMinimumWidth(90);
    rangee->addWidget(Label_longueur);
    Label_surface = new QLabel(this);
    Label_surface->setMinimumWidth(100);
    rangee->addWidget(Label_surface);
    bouton_efface = bouton(this, rangee, QStringLiteral("X"), QStringLiteral("Détruit étiquette"));
    bouton_copier = bouton(this, rangee, QStringLiteral("Copier"), QStringLiteral("Copie (design. unites P.u. )"));
    bouton_coller = bouton(this, rangee, QStringLiteral("Coller"), QStringLiteral("Colle (design. unites P.u. )"));
    // Stays hidden until there has been a copy or an erasure.
    bouton_coller->hide();
    bouton_zoom = new QToolButton(this);
    bouton_zoom->setText(QStringLiteral("Taille"));
    bouton_zoom->setToolTip(QStringLiteral("Zoom etiquette"));
    rangee->addWidget(bouton_zoom);
    PopupMenu_zoom = new QMenu(this);
    const std::array<QString, 3> tailles = {QStringLiteral("Petite Etiquette "), QStringLiteral("Moyenne"),
                                            QStringLiteral("Grande")};
    for (int t = 1; t <= 3; ++t)
        connect(PopupMenu_zoom->addAction(tailles[t - 1]), &QAction::triggered, this, [this, t] { menu_zoomclick(t); });
    Bouton_apercu = bouton(this, rangee, QStringLiteral("Aperçu"), QStringLiteral("Aperçu impression"));
    bouton_quitter = bouton(this, rangee, QStringLiteral("Quitter"), QStringLiteral("Ferme fenêtre"));
    rangee->addStretch(1);

    connect(bouton_nouveau, &QPushButton::clicked, this, &Tdialogue_programme::bouton_nouveauClick);
    // `activated` comes from the user's choices alone, so the setCurrentIndex in selectionne does
    // not change the label's road.
    connect(ComboBox_voies, &QComboBox::activated, this, &Tdialogue_programme::ComboBox_voiesChange);
    // 2 stands for the start of the works and 3 for their end; the same values come back in
    // termine_choix_limite.
    connect(bouton_origine_travaux, &QPushButton::clicked, this, [this] { DEFINIT_LIMITES_ETIQUETTE(2); });
    connect(bouton_fin_travaux, &QPushButton::clicked, this, [this] { DEFINIT_LIMITES_ETIQUETTE(3); });
    connect(bouton_efface, &QPushButton::clicked, this, &Tdialogue_programme::bouton_effaceClick);
    connect(bouton_copier, &QPushButton::clicked, this, &Tdialogue_programme::bouton_copierClick);
    connect(bouton_coller, &QPushButton::clicked, this, &Tdialogue_programme::bouton_collerClick);
    connect(bouton_zoom, &QToolButton::clicked, this, [this] {
        PopupMenu_zoom->popup(bouton_zoom->mapToGlobal(QPoint(0, bouton_zoom->height())));
    });
    connect(Bouton_apercu, &QPushButton::clicked, this, &Tdialogue_programme::Bouton_apercuClick);
    connect(bouton_quitter, &QPushButton::clicked, this, &Tdialogue_programme::bouton_quitterClick);
}

// The panels are placed in the whole map picture. Subtracting this offset gives a position in the
// visible part, adding it goes back: scrolled by 300, a panel at 450 is seen at 150.
QPoint Tdialogue_programme::defilement() const
{
    return QPoint(requetes_.ScrollBox_image->horizontalScrollBar()->value(),
                  requetes_.ScrollBox_image->verticalScrollBar()->value());
}

repere_carte Tdialogue_programme::repere() const
{
    // A divisor of 0 is raised to 1, since coordinates are divided by it.
    return {u_cotyva::limite_x, u_cotyva::limite_y, std::max(u_cotyva::divide, 1)};
}

// True for a road of the list loaded by FormShow. A label without a road is refused even if the
// list held an empty name.
bool Tdialogue_programme::voie_connue(const enreg_etiquette &e) const
{
    return !e.voie.octets().isEmpty() && voies_.contains(e.voie.texte());
}

// Loads what the bar needs, in order: roads, map, sections, then labels. A failure that stops it
// has shown its own error box, and the caller then deletes the bar instead of showing it.
bool Tdialogue_programme::FormShow()
{
    const sablier_programme sablier;
    if (u_cotyva::fonctions_procedures) {
        const QStringList voies = u_cotyva::fonctions_procedures->liste_voies();
        ComboBox_voies->addItems(voies);
        voies_ = QSet<QString>(voies.begin(), voies.end());
    }
    requetes_.ScrollBox_image->horizontalScrollBar()->setValue(0);
    requetes_.ScrollBox_image->verticalScrollBar()->setValue(0);
    const resultat_chargement charge = memorise_dessin_gps();
    if (charge.etat != resultat_chargement::issue::charge) {
        boites::erreur(charge.message);
        return false;
    }
    // The map is drawn before the labels are loaded, because cree_panneau paints their stretches
    // over it.
    dessine_carte_generale();
    dossier_annee_ = dossier_annee_courante();
    // Stays open until the bar is quit: each computation of a stretch and each search for a limit
    // reads it.
    if (!sections_.ouvre(dossier_annee_, QStringLiteral("sections.dat"), mode_fichier::lecture)) {
        boites::erreur(QStringLiteral("Lecture impossible de sections.dat."));
        return false;
    }
    if (programme.sans_devis()) {
        bouton_copier->hide();
        bouton_coller->hide();
    }
    QString avertissement;
    if (const auto echec = programme.ouvre(dossier_annee_, chemin_configur_courant(), &avertissement)) {
        boites::erreur(*echec);
        return false;
    }
    // A warning is shown but does not stop the opening, unlike the error text returned by `ouvre`.
    if (!avertissement.isEmpty())
        boites::avertissement(avertissement);
    place_barre();
    // Installed after the steps that can fail, so the bar starts to follow the window once its
    // data are loaded.
    requetes_.installEventFilter(this);
    for (std::size_t i = 0; i < programme.places().size(); ++i) {
        const int numero = int(i) + 1;
        cree_panneau(numero, position_sur_carte(programme.place(numero).etiquette, repere()));
    }
    return true;
}

void Tdialogue_programme::place_barre()
{
    // The queries window's toolbar is out of use while labels are edited: this bar covers it
    // whole, its bottom on that toolbar's bottom, rather than hide its top half.
    const QRect ecran = geometrie_ecran_programme();
    int haut = ecran.y();
    if (requetes_.isVisible()) {
        const QWidget &barre = *requetes_.barre_outils;
        // With the toolbar's bottom at y = 80 and a bar 53 pixels high, the top is 27. A result
        // above the screen is brought down to the screen's top.
        haut = std::max(ecran.y(), barre.mapToGlobal(QPoint(0, barre.height())).y() - height());
    }
    setGeometry(ecran.x(), haut, ecran.width(), height());
}

bool Tdialogue_programme::eventFilter(QObject *objet, QEvent *evenement)
{
    // The queries window is shown, maximised and framed after this bar: it follows.
    if (objet == &requetes_
        && (evenement->type() == QEvent::Move || evenement->type() == QEvent::Resize
            || evenement->type() == QEvent::Show))
        place_barre();
    return QWidget::eventFilter(objet, evenement);
}

// Makes the panel of a label whose place already exists in `programme`, and draws its stretch. A
// panel left under the same number, such as the hidden one of an erased label, is deleted and
// replaced.
un_panel *Tdialogue_programme::cree_panneau(int numero, QPoint position)
{
    auto *panneau = new un_panel(numero, programme.sans_devis(), requetes_.Image_carto);
    // The table grows with null entries: from 3 entries, number 5 makes it 5 long with index 3
    // null. This is why the loops over the panels test the pointer.
    if (std::size_t(numero) > panneaux_etiquettes.size())
        panneaux_etiquettes.resize(std::size_t(numero), nullptr);
    delete panneaux_etiquettes[std::size_t(numero - 1)];
    panneaux_etiquettes[std::size_t(numero - 1)] = panneau;
    panneau->etiquette = programme.place(numero).etiquette;
    panneau->enfonce = [this](un_panel &p) { selectionne(p); };
    // At the end of a drag the panel is brought back inside the picture. The repaint also restores
    // its leader lines, which are not drawn while it moves.
    panneau->relache = [this](un_panel &p) {
        p.move(borne_etiquette(p.pos() - defilement(), p.size(), defilement(), requetes_.Image_carto->size())
               + defilement());
        requetes_.Image_carto->update();
    };
    panneau->double_clic = [this](un_panel &p) { configure_etiquette(p.numero); };
    remplit_panneau(*panneau);
    panneau->move(position);
    panneau->show();
    // The panel must be in the table by now, because DESSINE_ROUTE_ETIQUETTE fetches it by its
    // number.
    DESSINE_ROUTE_ETIQUETTE(numero, panneau->etiquette.couleur, panneau->etiquette.epaisseur);
    return panneau;
}

void Tdialogue_programme::remplit_panneau(un_panel &panneau)
{
    // Content and layout come before the position is checked, since the check depends on the
    // panel's size.
    panneau.remplit(u_cotyva::taux_tva);
    panneau.dispose(programme.taille_etiquette, dialogue_etiquettes->taille_police_grille());
    // Kept inside the map picture (scroll included).
    const QPoint dans_la_vue = panneau.pos() - defilement();
    panneau.move(borne_etiquette(dans_la_vue, panneau.size(), defilement(), requetes_.Image_carto->size())
                 + defilement());
    requetes_.Image_carto->update();
}

void Tdialogue_programme::selectionne(un_panel &panneau)
{
    // The former panel turns silver before the current number changes. If the same panel is
    // clicked again, it goes silver and then yellow.
    if (programme.etiquette_courante > 0 && std::size_t(programme.etiquette_courante) <= panneaux_etiquettes.size())
        if (un_panel *ancien = panneaux_etiquettes[std::size_t(programme.etiquette_courante - 1)])
            ancien->colore(argent);
    programme.etiquette_courante = panneau.numero;
    panneau.colore(jaune_selection);
    panneau.raise();
    Panel_etiquette->show();
    Label_numero->setText(QString::number(panneau.numero));
    Label_surface->setText(texte_surface_etiquette(panneau.etiquette));
    Label_longueur->setText(texte_longueur_etiquette(panneau.etiquette));
    // A road missing from the list gives -1, which leaves the box without a choice.
    ComboBox_voies->setCurrentIndex(ComboBox_voies->findText(panneau.etiquette.voie.texte()));
}

// Called while the map is painted, through the hook set in the constructor. The lines are not part
// of the map's image, so a repaint is enough to move them.
void Tdialogue_programme::dessine_renvois(QPainter &peintre) const
{
    peintre.save();
    // White in exclusive-or: the lines show over any colour of the map.
    peintre.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    peintre.setPen(QPen(Qt::white, 1));
    const std::int32_t divide = std::max(u_cotyva::divide, 1);
    for (const un_panel *p : panneaux_etiquettes) {
        // Erased labels are hidden, and one being dragged would trail its lines, so both are left
        // out along with labels without a known road.
        if (!p || p->isHidden() || p->en_deplacement || !voie_connue(p->etiquette))
            continue;
        const QPoint centre(p->x() + p->width() / 2, p->y() + p->height() / 2);
        // Works limits are kept in map units: x = 12000 with a divisor of 20 is drawn at 600.
        peintre.drawLine(centre, QPoint(p->etiquette.x_debut_travaux / divide, p->etiquette.y_debut_travaux / divide));
        peintre.drawLine(centre, QPoint(p->etiquette.x_fin_travaux / divide, p->etiquette.y_fin_travaux / divide));
    }
    peintre.restore();
}

std::vector<impression::etiquette_a_imprimer> Tdialogue_programme::etiquettes_a_imprimer() const
{
    std::vector<impression::etiquette_a_imprimer> etiquettes;
    // Panels of erased labels remain in the table but hidden, and must not be printed.
    for (const un_panel *p : panneaux_etiquettes)
        if (p && !p->isHidden())
            etiquettes.push_back(p->a_imprimer(voie_connue(p->etiquette)));
    return etiquettes;
}

// Paints the label's stretch on the map and records its colour and width in the sections
// concerned. Does nothing for a label without a known road; in that case the panel's copy is not
// refreshed either.
void Tdialogue_programme::DESSINE_ROUTE_ETIQUETTE(int numero, std::uint8_t couleur, std::uint8_t epaisseur)
{
    un_panel *panneau = panneaux_etiquettes.at(std::size_t(numero - 1));
    enreg_etiquette &e = programme.place(numero).etiquette;
    if (!voie_connue(e))
        return;
    const troncon_etiquette troncon = calcule_troncon(e, sections_, u_cotyva::liste_sections, repere());
    // Placed before the test below, so that the panel agrees with its label even when the road is
    // not found in the sections.
    panneau->etiquette = e;
    if (!troncon.voie_trouvee)
        return;
    QPainter peintre;
    ouvre_peintre_carto(peintre);
    // An index beyond the palette is brought down to its last colour.
    peintre.setPen(QPen(u_cotyva::palette_couleurs[std::min<int>(couleur, nombre_couleurs_palette - 1)], epaisseur));
    const std::int32_t divide = std::max(u_cotyva::divide, 1);
    for (const std::size_t i : troncon.noeuds) {
        maillon_section &n = u_cotyva::liste_sections.noeuds[i];
        peintre.drawLine(n.x1 / divide, n.y1 / divide, n.x2 / divide, n.y2 / divide);
        // `n` refers to the shared list, so the colour and width stay with the section after this
        // drawing.
        n.indice_couleur = couleur;
        n.epaisseur_crayon = epaisseur;
    }
    peintre.end();
    requetes_.Image_carto->update();
}

void Tdialogue_programme::efface_troncon(int numero)
{
    DESSINE_ROUTE_ETIQUETTE(numero, couleur_effacement, 3);
    DESSINE_ROUTE_ETIQUETTE(numero, couleur_voie, 2);
}

void Tdialogue_programme::rafraichit()
{
    if (programme.etiquette_courante <= 0)
        return;
    // All the visible labels are redrawn, because wiping one stretch also wipes what another has
    // on the same sections. Where two overlap, the higher number is drawn last and shows.
    for (const un_panel *p : panneaux_etiquettes)
        if (p && !p->isHidden())
            DESSINE_ROUTE_ETIQUETTE(p->numero, p->etiquette.couleur, p->etiquette.epaisseur);
    const enreg_etiquette &e = programme.place(programme.etiquette_courante).etiquette;
    Label_surface->setText(texte_surface_etiquette(e));
    Label_longueur->setText(texte_longueur_etiquette(e));
}

void Tdialogue_programme::bouton_nouveauClick()
{
    const std::optional<int> numero = programme.nouvelle();
    if (!numero) {
        boites::information(message_limite_80);
        return;
    }
    // The scroll offset as a position puts the new panel in the top left corner of the visible
    // part of the map, not of the whole picture.
    un_panel *panneau = cree_panneau(*numero, defilement());
    selectionne(*panneau);
}

void Tdialogue_programme::ComboBox_voiesChange()
{
    const int n = programme.etiquette_courante;
    if (n <= 0 || !programme.place(n).montree)
        return;
    // Has to come before change_voie: afterwards the old road could no longer be found from the
    // label.
    efface_troncon(n);
    const auto code = texte_windows::encode(ComboBox_voies->currentText());
    // A name that cannot be encoded becomes an empty road, and the drawing that follows then does
    // nothing.
    programme.change_voie(n, code.value_or(QByteArray()));
    enreg_etiquette &e = programme.place(n).etiquette;
    DESSINE_ROUTE_ETIQUETTE(n, e.couleur, e.epaisseur);
    rafraichit();
}

// First half of choosing a limit: finds the section the limit is on, opens the shared files there
// and hands over to consulte_limite. termine_choix_limite does the second half.
void Tdialogue_programme::DEFINIT_LIMITES_ETIQUETTE(std::int32_t tag)
{
    const int n = programme.etiquette_courante;
    if (n <= 0 || programme.place(n).etiquette.voie.octets().isEmpty()) {
        boites::erreur(message_choisir_voie);
        return;
    }
    const enreg_etiquette &e = programme.place(n).etiquette;
    const qint64 index = section_de_limite(e, sections_, -1, tag == 2);
    if (index < 0)
        return;
    const QString dossier = dossier_annee_;
    // The same index is used in both files, whose records go in pairs. The tests stop at the first
    // failure, so neither file is positioned unless both have opened.
    if (!u_cotyva::fichier_sections.ouvre(dossier, QStringLiteral("sections.dat"), mode_fichier::lecture)
        || !u_cotyva::fichier_commentaires.ouvre(dossier, QStringLiteral("commenta.dat"), mode_fichier::lecture)
        || !u_cotyva::fichier_sections.positionne(index) || !u_cotyva::fichier_commentaires.positionne(index)) {
        boites::erreur(QStringLiteral("Lecture impossible des sections de la voie."));
        return;
    }
    // Folds the bar to nothing while the limit is being chosen; termine_choix_limite lifts the
    // constraint.
    setFixedWidth(0);
    if (consulte_limite)
        consulte_limite(tag);
}

void Tdialogue_programme::termine_choix_limite(std::int32_t motif, const enreg_section &section)
{
    u_cotyva::fichier_sections.ferme();
    u_cotyva::fichier_commentaires.ferme();
    // The limits set by setFixedWidth have to go before place_barre, whose geometry would
    // otherwise be held to a width of 0.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    place_barre();
    const int n = programme.etiquette_courante;
    if (n <= 0)
        return;
    // Same order as for a change of road: wipe with the old limits, change the one `motif` names
    // (2 for the start), then draw the new stretch.
    efface_troncon(n);
    enreg_etiquette &e = programme.place(n).etiquette;
    limite_depuis_section(e, section, motif == 2, repere());
    DESSINE_ROUTE_ETIQUETTE(n, e.couleur, e.epaisseur);
    rafraichit();
}

void Tdialogue_programme::bouton_effaceClick()
{
    const int n = programme.etiquette_courante;
    if (n <= 0 || !programme.place(n).montree)
        return;
    if (!boites::question(QStringLiteral("Détruire Etiquette: ") + QString::number(n) + QStringLiteral(" ?")))
        return;
    // The stretch is wiped while the place still holds its road, so before `efface`. The panel is
    // hidden rather than deleted, which keeps the table's numbering, and rafraichit then restores
    // stretches that shared its sections.
    efface_troncon(n);
    panneaux_etiquettes[std::size_t(n - 1)]->hide();
    Panel_etiquette->hide();
    programme.efface(n);
    bouton_coller->setVisible(!programme.sans_devis());
    rafraichit();
    requetes_.Image_carto->update();
}

void Tdialogue_programme::bouton_copierClick()
{
    if (programme.etiquette_courante <= 0)
        return;
    programme.copie(programme.etiquette_courante);
    bouton_coller->show();
}

void Tdialogue_programme::bouton_collerClick()
{
    const int n = programme.etiquette_courante;
    if (n <= 0 || !programme.colle(n))
        return;
    un_panel *p = panneaux_etiquettes[std::size_t(n - 1)];
    // The paste changed the place in `programme`; the panel shows its own copy, which has to be
    // replaced before it is filled again.
    p->etiquette = programme.place(n).etiquette;
    remplit_panneau(*p);
}

void Tdialogue_programme::menu_zoomclick(int taille)
{
    // The size is kept for the whole set, so panels created later take it too. Values outside 1 to
    // 3 are brought to the nearest.
    programme.taille_etiquette = std::clamp(taille, 1, 3);
    for (un_panel *p : panneaux_etiquettes)
        if (p && !p->isHidden())
            remplit_panneau(*p);
}

// Reached by a double click on a panel: the quote dialog is filled from the label, run modally and
// read back.
void Tdialogue_programme::configure_etiquette(int numero)
{
    un_panel *p = panneaux_etiquettes.at(std::size_t(numero - 1));
    enreg_etiquette &e = programme.place(numero).etiquette;
    dialogue_etiquettes->remplit_etiquette(e);
    const QRect ecran = geometrie_ecran_programme();
    // Centring uses the dialog's size, so the size is settled first.
    dialogue_etiquettes->adjustSize();
    dialogue_etiquettes->move(ecran.center() - dialogue_etiquettes->rect().center());
    dialogue_etiquettes->exec();
    // The result of exec is not looked at: the entries are stored however the dialog was closed.
    dialogue_etiquettes->stocke(e);
    // Copied here as well, because DESSINE_ROUTE_ETIQUETTE returns before its own copy when the
    // road is unknown.
    p->etiquette = e;
    DESSINE_ROUTE_ETIQUETTE(numero, e.couleur, e.epaisseur);
    remplit_panneau(*p);
}

void Tdialogue_programme::Bouton_apercuClick()
{
    rafraichit();
    u_cotyva::type_requete = type_vue::etiquettes_travaux;
    if (montre_apercu)
        montre_apercu();
    else
        boites::erreur(QStringLiteral("Pas d'imprimante installée"));
}

bool Tdialogue_programme::enregistre()
{
    // The places do not follow the dragging of their panels, so the positions are read from the
    // panels at the time of saving.
    const auto position = [this](int numero) {
        return panneaux_etiquettes.at(std::size_t(numero - 1))->pos();
    };
    if (const auto echec = programme.enregistre(dossier_annee_, chemin_configur_courant(), repere(), position)) {
        boites::erreur(*echec);
        return false;
    }
    return true;
}

void Tdialogue_programme::bouton_quitterClick()
{
    // Answering no skips the saving and goes on to close; a failed saving stops here.
    if (boites::question(QStringLiteral("Voulez vous sauvegarder les modifications?")) && !enregistre())
        return; // nothing was written: the labels stay open
    sections_.ferme();
    for (un_panel *&p : panneaux_etiquettes) {
        delete p;
        // The entries are nulled because the painting hook and the destructor still go through
        // this table before the bar is gone.
        p = nullptr;
    }
    hide();
    if (fenetre_principale)
        fenetre_principale->show();
    requetes_.hide();
    const resultat_chargement charge = memorise_dessin_gps();
    if (charge.etat == resultat_chargement::issue::charge)
        dessine_carte_generale();
    if (fin_programme)
        fin_programme();
    // Comes last, as WA_DeleteOnClose has the bar deleted by it. The destructor then removes the
    // hooks and the global pointer.
    close();
}

void ouvre_programme_etiquettes(int tag)
{
    // One bar at a time: a second request is ignored while one is open, as is a request without a
    // queries window.
    if (!fenetre_requetes || dialogue_programme)
        return;
    auto *barre = new Tdialogue_programme(jeu_etiquettes_du_tag(tag), *fenetre_requetes);
    if (!barre->FormShow()) {
        // The global pointer has not been set yet, and the destructor takes back the hooks that
        // the constructor placed.
        delete barre;
        return;
    }
    dialogue_programme = barre;
    // The toolbar stays visible under the bar, so it is disabled against shortcuts and clicks
    // while labels are edited.
    fenetre_requetes->barre_outils->setEnabled(false);
    fenetre_requetes->show();
    if (fenetre_principale)
        fenetre_principale->hide();
    // Over the queries window, even where no window manager keeps it on top.
    barre->show();
    barre->raise();
}
