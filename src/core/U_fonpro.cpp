#include "U_fonpro.h"

#include "base/cles_ini.h"
#include "base/fichier_voies.h"
#include "core/ini_programme.h"
#include "core/programmes_externes.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/lanceur.h"
#include "platform/nombres.h"
#include "platform/texte_windows.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString message_impression_en_cours = QStringLiteral("Commande impossible, impression en cours");

// Grads per radian.
constexpr double grades_par_radian = 200.0 / std::numbers::pi;

QString message_valeur_incorrecte(QStringView section, QStringView cle, QStringView valeur)
{
    return QStringLiteral("Valeur incorrecte dans configur.ini [") + section.toString()
           + QStringLiteral("] ") + cle.toString() + QStringLiteral(" : ") + valeur.toString();
}

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// Exclusive bounds around one commune code. Codes are three digits, or a first character
// of any kind (a letter, a blank) before two digits; they are counted in that numbering,
// so that a raw-byte comparison of any such code against the bounds keeps this code
// alone. A count that would carry past the last digit ("099", "999") ends on ':', the
// byte that follows '9'. Codes of another shape get the byte before and after their
// last one, which keeps a 3-byte one alone among all 3-byte codes.
void bornes_code_commune(const QByteArray &code, QByteArray &inferieure, QByteArray &superieure)
{
    if (code.size() == 3 && chiffre(code[1]) && chiffre(code[2])) {
        const int unites = (code[1] - '0') * 10 + (code[2] - '0');
        if (chiffre(code[0]) && code[0] != '0') {
            // 100..999: the hundreds count too, so "100" goes down to "099".
            const int valeur = (code[0] - '0') * 100 + unites;
            inferieure = QByteArray::number(valeur - 1).rightJustified(3, '0');
            superieure = valeur < 999 ? QByteArray::number(valeur + 1) : code.left(2) + ':';
        } else {
            const QByteArray tete = code.left(1);
            // "-" sorts below "0": "0-1" < "000".
            inferieure = tete + (unites > 0 ? QByteArray::number(unites - 1).rightJustified(2, '0')
                                            : QByteArray("-1"));
            superieure = unites < 99 ? tete + QByteArray::number(unites + 1).rightJustified(2, '0')
                                     : code.left(2) + ':';
        }
        return;
    }
    if (code.isEmpty()) {
        inferieure.clear();
        superieure.clear(); // nothing lies strictly between "" and ""
        return;
    }
    const QByteArray debut = code.chopped(1);
    const auto dernier = static_cast<unsigned char>(code.back());
    inferieure = dernier > 0 ? debut + char(dernier - 1) : debut;
    superieure = dernier < 0xFF ? debut + char(dernier + 1) : code + '\0';
}

} // namespace

// ---- comma lists --------------------------------------------------------------------------

QString t_fonctions_procedures::extrait_champ(const QString &texte, QChar separateur)
{
    liste_en_cours_ = texte;
    position_champ_ = 0;
    return extrait_champ(separateur);
}

QString t_fonctions_procedures::extrait_champ(QChar separateur)
{
    if (position_champ_ < 0)
        return {};
    const qsizetype fin = liste_en_cours_.indexOf(separateur, position_champ_);
    QString champ;
    if (fin < 0) {
        champ = liste_en_cours_.mid(position_champ_);
        liste_en_cours_.clear();
        position_champ_ = -1;
    } else {
        champ = liste_en_cours_.mid(position_champ_, fin - position_champ_);
        position_champ_ = fin + 1;
    }
    return champ;
}

// ---- messages -----------------------------------------------------------------------------

bool t_fonctions_procedures::controle_resultat(int code, const QString &texte_1,
                                               const QString &texte_2)
{
    if (code >= 0)
        return true;
    boites::avertissement(QStringLiteral("ERREUR ") + texte_1 + texte_2);
    return false;
}

bool t_fonctions_procedures::execute_hors_impression(const std::function<bool()> &dialogue)
{
    if (impression_en_cours()) {
        boites::erreur(message_impression_en_cours, {}, QPoint(50, 50));
        return false;
    }
    return dialogue();
}

// ---- geometry -----------------------------------------------------------------------------

double geometrie_grades::gisement(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0.0)
        return dy >= 0.0 ? 0.0 : 200.0;
    if (dy == 0.0)
        return dx > 0.0 ? 100.0 : 300.0;
    double g;
    if (dx > 0.0)
        g = dy > 0.0 ? std::atan(dx / dy) * grades_par_radian
                     : std::atan(-dy / dx) * grades_par_radian + 100.0;
    else
        g = dy < 0.0 ? std::atan(dx / dy) * grades_par_radian + 200.0
                     : std::atan(-dy / dx) * grades_par_radian + 300.0;
    // A point almost due north on the west side rounds up to a whole turn.
    return g >= 400.0 ? g - 400.0 : g;
}

void geometrie_grades::coordonnees_polaires(double g, std::int32_t longueur, QPoint &point)
{
    if (g > 400.0)
        g -= 400.0;
    if (g < 0.0)
        g += 400.0;
    if (g > 400.0)
        return;
    const double l = longueur;
    // Each quadrant from the angle above its start, so that its axes come out exact.
    double dx;
    double dy;
    if (g <= 100.0) {
        const double a = g / grades_par_radian;
        dx = l * std::sin(a);
        dy = l * std::cos(a);
    } else if (g <= 200.0) {
        const double phi = (g - 100.0) / grades_par_radian;
        dx = l * std::cos(phi);
        dy = -l * std::sin(phi);
    } else if (g <= 300.0) {
        const double phi = (g - 200.0) / grades_par_radian;
        dx = -l * std::sin(phi);
        dy = -l * std::cos(phi);
    } else {
        const double phi = (g - 300.0) / grades_par_radian;
        dx = -l * std::cos(phi);
        dy = l * std::sin(phi);
    }
    point = QPoint(int(nombres::arrondi(dx)), int(nombres::arrondi(dy)));
}

double geometrie_grades::distance_points(double x1, double x2, double y1, double y2)
{
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    return d == 0.0 ? 1.0 : d;
}

double t_fonctions_procedures::gisement(double x1, double y1, double x2, double y2) const
{
    return geometrie_grades::gisement(x1, y1, x2, y2);
}

void t_fonctions_procedures::coordonnees_polaires(double g, std::int32_t longueur, QPoint &point) const
{
    geometrie_grades::coordonnees_polaires(g, longueur, point);
}

double t_fonctions_procedures::distance_points(double x1, double x2, double y1, double y2) const
{
    return geometrie_grades::distance_points(x1, x2, y1, y2);
}

// ---- outside programs -----------------------------------------------------------------

bool t_fonctions_procedures::lance_programme_externe(const QString &cle, const QString &fichier,
                                                     lanceur::refus si_refus)
{
    return lance_programme_externe(
        cle, fichier, [&fichier](const QString &) { return QStringList{fichier}; }, std::move(si_refus));
}

bool t_fonctions_procedures::lance_programme_externe(
    const QString &cle, const QString &fichier, const std::function<QStringList(const QString &programme)> &arguments,
    lanceur::refus si_refus)
{
    // The value may carry more after the path: only its first comma field is the program.
    const QString programme =
        profil_ini::lit_chaine(u_cotyva::chemin_ini_programme, cles_ini::section_embedding, cle)
            .section(u',', 0, 0);
    if (!programme.isEmpty() && QFileInfo(programme).isFile())
        return lanceur::demarre_programme(programme, arguments(programme));
    if (situe_programme && genre_de_cle(cle) != 0) {
        boites::information(message_premiere_initialisation(cle));
        const QString depart = programme.isEmpty() ? QString() : QFileInfo(programme).absolutePath();
        if (const std::optional<QString> trouve = situe_programme(genre_de_cle(cle), depart)) {
            // A path that cannot be kept is asked for again next time; the program still starts.
            (void)modifie_ini_programme(u_cotyva::chemin_ini_programme, [&](fichier_ini &ini) {
                return ini.ecrit(cles_ini::section_embedding, cle, *trouve);
            });
            return lanceur::demarre_programme(*trouve, arguments(*trouve));
        }
    }
    return lanceur::ouvre_url(QUrl::fromLocalFile(fichier), std::move(si_refus));
}

QString message_premiere_initialisation(const QString &cle)
{
    // This system's programs that stand for the Windows one the key is named after.
    QStringList noms = executables_voulus(genre_de_cle(cle));
    if (noms.isEmpty())
        noms << cle;
    const QString dernier = noms.takeLast();
    return QStringLiteral("1 ère initialisation , recherche de ")
           + (noms.isEmpty() ? dernier : noms.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + dernier);
}

// ---- road look-ups ------------------------------------------------------------------------

QStringList t_fonctions_procedures::liste_voies() const
{
    QList<QByteArray> lus;
    const QString chemin = chemins::resout(u_cotyva::chemin_application,
                                           u_cotyva::annee_courante + u'/' + nom_fichier_voies);
    QStringList codes;
    if (lit_fichier_voies(chemin, lus)) // an unreadable list adds nothing
        return codes;
    for (const QByteArray &code : lus)
        codes.append(texte_windows::decode(code));
    return codes;
}

void t_fonctions_procedures::bornes_commune(int index, QByteArray &inferieure,
                                            QByteArray &superieure) const
{
    if (index == 0) {
        inferieure = "!!!";
        superieure = "zzz";
        return;
    }
    if (index < 0 || index > u_cotyva::nombre_communes)
        return;
    bornes_code_commune(u_cotyva::table_communes[index - 1].code, inferieure, superieure);
}

void t_fonctions_procedures::bornes_classe(int choix, QByteArray &inferieure,
                                           QByteArray &superieure) const
{
    // Choice 0 is categories 1 to 4, choices 1..6 one category each, 7 categories 1 to 6.
    if (choix < 0 || choix > 7)
        return;
    if (choix == 0) {
        inferieure = "0";
        superieure = "5";
    } else if (choix == 7) {
        inferieure = "0";
        superieure = "7";
    } else {
        inferieure = QByteArray(1, char('0' + choix - 1));
        superieure = QByteArray(1, char('0' + choix + 1));
    }
}

// ---- fonts and gauge ------------------------------------------------------------------

QFont t_fonctions_procedures::cree_fonte_orientee(std::int16_t hauteur) const
{
    return fonte_orientee(fonte_travail, hauteur);
}

QFont t_fonctions_procedures::fonte_orientee(const QFont &base, std::int16_t hauteur)
{
    QFont fonte = base;
    // A negative height is a character height, a positive one a cell height: both are
    // pixels here.
    if (hauteur != 0)
        fonte.setPixelSize(std::abs(int(hauteur)));
    fonte.setWeight(fonte.bold() ? QFont::Black : QFont::Normal);
    return fonte;
}

// `position` is the top-left corner of the text's cell, as the map texts are stored; the
// text turns about it.
void t_fonctions_procedures::dessine_texte_oriente(QPainter &peintre, QPointF position,
                                                   int escapement, const QString &texte)
{
    peintre.save();
    peintre.translate(position);
    // The painter turns clockwise on the screen, the escapement anticlockwise.
    peintre.rotate(-escapement / 10.0);
    peintre.drawText(QPointF(0.0, peintre.fontMetrics().ascent()), texte);
    peintre.restore();
}

void t_fonctions_procedures::dessine_progression(QPainter &peintre, int largeur, int hauteur,
                                                 qint64 fait, qint64 total)
{
    if (total == 0)
        return;
    const double fraction = double(fait) / double(total);
    const int jaune = int(std::clamp<qint64>(
        nombres::arrondi(double(fait) * largeur / double(total)), 0, std::max(largeur, 0)));
    peintre.fillRect(QRect(0, 0, jaune, hauteur), QColor(Qt::yellow));
    peintre.fillRect(QRect(jaune, 0, largeur - jaune, hauteur), QColor(Qt::white));

    const QString texte = QString::number(nombres::arrondi(fraction * 100.0)) + QStringLiteral(" %");
    peintre.save();
    peintre.setBackgroundMode(Qt::TransparentMode);
    // y = 0 is the top of the text, not its baseline.
    peintre.drawText(QPointF(largeur / 2 - 10, peintre.fontMetrics().ascent()), texte);
    peintre.restore();
}

std::optional<QString> t_fonctions_procedures::charge_fonte_habillage(int type)
{
    if (type < 1 || type > int(cles_ini::sections_habillage.size()))
        return std::nullopt;
    const QStringView section = cles_ini::sections_habillage[type - 1];

    fonte_travail = QFont(QStringLiteral("Arial"));
    fonte_travail.setPixelSize(10);
    couleur_fonte_travail = Qt::black;

    const fichier_ini configur(
        chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString()));

    // Face, height (pixels), bold, italic, underline, strike-out, colour. Fields missing
    // at the end keep their defaults.
    const QStringList champs = configur.lit(section, cles_ini::cle_fonte).split(u',');
    if (!champs[0].isEmpty())
        fonte_travail.setFamily(champs[0]);
    if (champs.size() > 1) {
        const std::optional<qint64> hauteur = nombres::lit_entier(champs[1]);
        if (!hauteur || *hauteur < -0x7FFF || *hauteur > 0x7FFF)
            return message_valeur_incorrecte(section, cles_ini::cle_fonte, champs[1]);
        fonte_travail.setPixelSize(*hauteur == 0 ? 1 : int(std::abs(*hauteur)));
    }
    const auto style = [&](qsizetype i) { return champs.size() > i && champs[i] == u"1"; };
    fonte_travail.setBold(style(2));
    fonte_travail.setItalic(style(3));
    fonte_travail.setUnderline(style(4));
    fonte_travail.setStrikeOut(style(5));
    if (champs.size() > 6) {
        const std::optional<qint64> valeur = nombres::lit_entier(champs[6]);
        if (!valeur || *valeur < -0x80000000LL || *valeur > 0xFFFFFFFFLL)
            return message_valeur_incorrecte(section, cles_ini::cle_fonte, champs[6]);
        // Windows colour value 0x00BBGGRR. With the top bit set it names a system colour,
        // which for a font is the window text: black.
        const auto couleur = quint32(*valeur);
        couleur_fonte_travail = (couleur & 0x80000000u)
                                    ? QColor(Qt::black)
                                    : QColor(couleur & 0xFF, (couleur >> 8) & 0xFF,
                                             (couleur >> 16) & 0xFF);
    }

    const QString coeff = configur.lit(section, cles_ini::cle_coeff_fonte, cles_ini::coeff_fonte_defaut);
    const std::optional<double> valeur_coeff = nombres::lit_reel(coeff);
    if (!valeur_coeff)
        return message_valeur_incorrecte(section, cles_ini::cle_coeff_fonte, coeff);
    u_cotyva::coeff_fonte_courant = *valeur_coeff;
    return std::nullopt;
}
