#include "reseau_fabrique.h"

#include "noms_fabrique.h"
#include "platform/texte_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double metres_carres_par_section = 27'000.0;
constexpr double rapport_carte = 1280.0 / 870.0;
constexpr int centre_x = 600'000;
constexpr int centre_y = 2'400'000;
// Roads keep this far from the territory's edge, so that the border layer frames them.
constexpr int marge_voies = 50;

QPoint avance(QPoint depart, double cap, double longueur)
{
    // Bearing in radians from north, clockwise.
    return QPoint(depart.x() + static_cast<int>(std::lround(longueur * std::sin(cap))),
                  depart.y() + static_cast<int>(std::lround(longueur * std::cos(cap))));
}

double cap_entre(QPoint a, QPoint b)
{
    return std::atan2(double(b.x() - a.x()), double(b.y() - a.y()));
}

// A road walked from `depart`: up to `nombre` sections of `court` to `long_` metres (mostly
// midway); fewer when it runs into the edge whichever way it turns.
std::vector<QPoint> marche(const territoire_fabrique &territoire, QPoint depart, double cap,
                           int nombre, int court, int long_, alea_fabrique &alea)
{
    std::vector<QPoint> points{depart};
    points.reserve(static_cast<std::size_t>(nombre) + 1);
    for (int k = 0; k < nombre; ++k) {
        cap += alea.entre_reels(-0.3, 0.3);
        const std::uint32_t ecart = static_cast<std::uint32_t>(long_ - court) / 2 + 1;
        const double longueur = court + alea.sous(ecart) + alea.sous(ecart);
        bool avance_faite = false;
        for (const double virage : {0.0, std::numbers::pi / 2, -std::numbers::pi / 2, std::numbers::pi}) {
            const QPoint suivant = avance(points.back(), cap + virage, longueur);
            if (territoire.contient(suivant, marge_voies)) {
                cap += virage;
                points.push_back(suivant);
                avance_faite = true;
                break;
            }
        }
        if (!avance_faite)
            break;
    }
    return points;
}

// Network class of a new road: categories 1 to 4, a few national and departmental roads.
char tire_reseau(alea_fabrique &alea)
{
    const std::uint32_t t = alea.sous(100);
    return t < 15 ? '1' : t < 40 ? '2' : t < 70 ? '3' : t < 92 ? '4' : t < 95 ? '5' : '6';
}

// Codes by kind of road: C (communal roads, categories 1-3), R (rural tracks), N, D. Plain
// numbers, so that "C1" < "C10" < "C2" exercises the byte order; a letter whose numbers run
// out hands over to the next one.
class codes_voies
{
public:
    QByteArray suivant(char reseau)
    {
        char lettre = reseau <= '3' ? 'C' : reseau == '4' ? 'R' : reseau == '5' ? 'N' : 'D';
        for (int essai = 0; essai < 26 && compteurs_[lettre - 'A'] >= 9999; ++essai)
            lettre = static_cast<char>('A' + (lettre - 'A' + 1) % 26);
        const int numero = ++compteurs_[lettre - 'A'];
        return QByteArray(1, lettre) + QByteArray::number(numero);
    }

private:
    std::array<int, 26> compteurs_{};
};

void decoupe_feuilles(voie_fabriquee &voie, alea_fabrique &alea)
{
    const int n = voie.nombre_sections();
    int feuilles = 1;
    if (n >= 10 && alea.chance(0.3))
        feuilles = alea.entre(2, std::min(4, n / 5));
    const QString base = alea.parmi(noms_fabrique::genres_voies).toString() + u' '
                       + alea.parmi(noms_fabrique::destinations).toString();
    for (int f = 0; f < feuilles; ++f) {
        int debut = n * f / feuilles;
        if (f > 0)
            debut += alea.entre(-1, 1); // parts of at least 5 sections stay apart
        voie.debuts_feuilles.push_back(debut);
        if (alea.chance(0.03))
            voie.noms_feuilles.push_back(QString());
        else
            voie.noms_feuilles.push_back(f == 0 ? base : base + u' ' + QString::number(f + 1));
    }
}

} // namespace

int territoire_fabrique::commune(QPoint p) const
{
    const auto colonne = std::upper_bound(coupures_x.begin() + 1, coupures_x.end() - 1, p.x())
                       - (coupures_x.begin() + 1);
    // coupures_y descends from north to south.
    const auto ligne = std::upper_bound(coupures_y.begin() + 1, coupures_y.end() - 1, p.y(),
                                        std::greater<int>())
                     - (coupures_y.begin() + 1);
    return static_cast<int>(ligne) * colonnes + static_cast<int>(colonne);
}

QPoint territoire_fabrique::centre_commune(int commune) const
{
    const int c = commune % colonnes;
    const int l = commune / colonnes;
    return QPoint((coupures_x[c] + coupures_x[c + 1]) / 2, (coupures_y[l] + coupures_y[l + 1]) / 2);
}

territoire_fabrique decoupe_territoire(qint64 sections, alea_fabrique &alea)
{
    territoire_fabrique t;
    const double aire = double(std::max<qint64>(sections, 400)) * metres_carres_par_section;
    const int largeur = static_cast<int>(std::sqrt(aire * rapport_carte));
    const int hauteur = static_cast<int>(largeur / rapport_carte);
    t.xmin = centre_x - largeur / 2;
    t.xmax = t.xmin + largeur;
    t.ymin = centre_y - hauteur / 2;
    t.ymax = t.ymin + hauteur;

    const int voulues = static_cast<int>(std::clamp<qint64>(sections / 300, 3, 70));
    t.colonnes = std::max(1, static_cast<int>(std::lround(std::sqrt(voulues * rapport_carte))));
    t.lignes = std::max(1, voulues / t.colonnes);

    // Cuts moved by up to 15 % of a cell, so that the communes differ in size.
    t.coupures_x.push_back(t.xmin);
    for (int c = 1; c < t.colonnes; ++c) {
        const double cellule = double(largeur) / t.colonnes;
        t.coupures_x.push_back(t.xmin + static_cast<int>(cellule * (c + alea.entre_reels(-0.15, 0.15))));
    }
    t.coupures_x.push_back(t.xmax);
    t.coupures_y.push_back(t.ymax);
    for (int l = 1; l < t.lignes; ++l) {
        const double cellule = double(hauteur) / t.lignes;
        t.coupures_y.push_back(t.ymax - static_cast<int>(cellule * (l + alea.entre_reels(-0.15, 0.15))));
    }
    t.coupures_y.push_back(t.ymin);
    return t;
}

reseau_fabrique construit_reseau(const territoire_fabrique &territoire, qint64 sections,
                                 alea_fabrique &alea)
{
    reseau_fabrique reseau;
    codes_voies codes;
    const qint64 hors_releve = sections / 4 + 60;
    qint64 faites[2] = {0, 0}; // surveyed, unsurveyed
    const qint64 voulues[2] = {sections, hors_releve};
    for (int releve = 0; releve < 2; ++releve) {
        while (faites[releve] < voulues[releve]) {
            const qint64 reste = voulues[releve] - faites[releve];
            voie_fabriquee voie;
            if (alea.chance(0.3)) {
                // A street of a village: short sections near the commune's centre.
                const QPoint centre = territoire.centre_commune(
                    static_cast<int>(alea.sous(static_cast<std::uint32_t>(territoire.nombre_communes()))));
                const QPoint depart(
                    std::clamp(centre.x() + alea.entre(-400, 400), territoire.xmin + marge_voies, territoire.xmax - marge_voies),
                    std::clamp(centre.y() + alea.entre(-300, 300), territoire.ymin + marge_voies, territoire.ymax - marge_voies));
                const int nombre = static_cast<int>(std::min<qint64>(reste, 3 + alea.sous(13)));
                voie.points = marche(territoire, depart, alea.entre_reels(0, 2 * std::numbers::pi),
                                     nombre, 20, 80, alea);
                voie.reseau = alea.chance(0.5) ? '1' : '2';
            } else {
                QPoint depart;
                double cap;
                if (!reseau.voies.empty() && alea.chance(0.4)) {
                    // A branch off an earlier road, roughly square to it.
                    const voie_fabriquee &mere = reseau.voies[alea.sous(static_cast<std::uint32_t>(reseau.voies.size()))];
                    const int k = static_cast<int>(alea.sous(static_cast<std::uint32_t>(mere.points.size() - 1)));
                    depart = mere.points[k];
                    cap = cap_entre(mere.points[k], mere.points[k + 1])
                        + (alea.chance(0.5) ? 1 : -1) * std::numbers::pi / 2;
                } else {
                    depart = QPoint(alea.entre(territoire.xmin + marge_voies, territoire.xmax - marge_voies),
                                    alea.entre(territoire.ymin + marge_voies, territoire.ymax - marge_voies));
                    cap = alea.entre_reels(0, 2 * std::numbers::pi);
                }
                const int nombre = static_cast<int>(std::min<qint64>(reste, 3 + alea.sous(20) + alea.sous(20)));
                voie.points = marche(territoire, depart, cap, nombre, 20, 300, alea);
                voie.reseau = tire_reseau(alea);
            }
            if (voie.points.size() < 2)
                continue;
            voie.relevee = releve == 0;
            if (voie.relevee) {
                voie.code = codes.suivant(voie.reseau);
                decoupe_feuilles(voie, alea);
                reseau.feuilles += static_cast<qint64>(voie.debuts_feuilles.size());
                ++reseau.voies_relevees;
            }
            faites[releve] += voie.nombre_sections();
            reseau.voies.push_back(std::move(voie));
        }
    }
    reseau.sections = faites[0];
    std::stable_sort(reseau.voies.begin(), reseau.voies.begin() + reseau.voies_relevees,
                     [](const voie_fabriquee &a, const voie_fabriquee &b) {
                         return compare_codes(a.code, b.code) < 0;
                     });
    return reseau;
}

namespace {

// The 27 characteristic codes of the sections of one sheet. They change now and then along
// the sheet, so that the maps show runs of one class rather than noise.
class etats_feuille
{
public:
    etats_feuille(char reseau, const std::vector<table_fabrique> &entreprises, int annee,
                  alea_fabrique &alea)
        : entreprises_(entreprises), annee_(annee), alea_(alea)
    {
        codes_.fill('0');
        codes_[0] = reseau;
        for (int p = 2; p <= 27; ++p)
            tire(p);
        corrige_fosses();
    }

    void evolue()
    {
        if (alea_.chance(0.25)) {
            tire(alea_.entre(2, 27));
            corrige_fosses();
        }
    }
    QByteArrayView texte() const { return QByteArrayView(codes_.data(), codes_.size()); }

private:
    // Position p counts from 1, as the codes are described.
    char &a(int p) { return codes_[static_cast<std::size_t>(p - 1)]; }

    void tire(int p)
    {
        auto chiffre = [&](int max) { return static_cast<char>('0' + alea_.entre(0, max)); };
        switch (p) {
        case 2: // wearing course, surface state, structure: rarely unknown
        case 3:
        case 5:
            a(p) = alea_.chance(0.1) ? '0' : static_cast<char>('1' + alea_.sous(p == 5 ? 3 : 4));
            break;
        case 4: // width by step: never written by the entry
            break;
        case 6:
        case 25:
            a(p) = chiffre(4);
            break;
        case 17: case 18: tire_age(17); break;
        case 19: case 20: tire_age(19); break;
        case 21: case 22: tire_age(21); break;
        case 23:
        case 24:
            if (entreprises_.empty() || alea_.chance(0.2)) {
                a(23) = '0';
                a(24) = '0';
            } else {
                const QByteArray &code = entreprises_[alea_.sous(static_cast<std::uint32_t>(entreprises_.size()))].code;
                a(23) = code.size() > 0 ? code[0] : ' ';
                a(24) = code.size() > 1 ? code[1] : ' ';
            }
            break;
        default: // 7..16 and 26, 27: '0'..'3'
            a(p) = chiffre(3);
        }
    }
    void tire_age(int p)
    {
        if (alea_.chance(0.1)) {
            a(p) = ' ';
            a(p + 1) = ' ';
        } else {
            const int an = (annee_ - alea_.entre(0, 15)) % 100;
            a(p) = static_cast<char>('0' + an / 10);
            a(p + 1) = static_cast<char>('0' + an % 10);
        }
    }
    // A pipe or no drainage has no ditch to date: the save blanks its age, so do we.
    void corrige_fosses()
    {
        for (const auto &[assainissement, age] : {std::pair{13, 19}, std::pair{14, 21}})
            if (a(assainissement) == '2' || a(assainissement) == '3') {
                a(age) = ' ';
                a(age + 1) = ' ';
            } else if (a(age) == ' ' && alea_.chance(0.5)) {
                tire_age(age);
            }
    }

    std::array<char, 27> codes_;
    const std::vector<table_fabrique> &entreprises_;
    int annee_;
    alea_fabrique &alea_;
};

QByteArray windows(QStringView texte)
{
    // Every name of noms_fabrique has a Windows-1252 form.
    return texte_windows::encode(texte).value_or(QByteArray());
}

} // namespace

donnees_feuilles construit_feuilles(const territoire_fabrique &territoire,
                                    const reseau_fabrique &reseau,
                                    const std::vector<table_fabrique> &communes,
                                    const std::vector<table_fabrique> &entreprises, int annee,
                                    alea_fabrique &alea)
{
    donnees_feuilles d;
    d.sections.reserve(static_cast<std::size_t>(reseau.sections));
    d.commentaires.reserve(static_cast<std::size_t>(reseau.sections));
    d.voies.reserve(reseau.voies_relevees);

    for (int v = 0; v < reseau.voies_relevees; ++v) {
        const voie_fabriquee &voie = reseau.voies[static_cast<std::size_t>(v)];
        d.voies.push_back(voie.code);
        double metres = 0.0; // PK runs on from one sheet of the road to the next
        for (std::size_t f = 0; f < voie.debuts_feuilles.size(); ++f) {
            const int debut = voie.debuts_feuilles[f];
            const int fin = f + 1 < voie.debuts_feuilles.size() ? voie.debuts_feuilles[f + 1]
                                                                : voie.nombre_sections();
            const QByteArray numero = QByteArray::number(static_cast<int>(f) + 1).rightJustified(2, '0');
            const QByteArray &commune = communes[static_cast<std::size_t>(
                territoire.commune(voie.points[static_cast<std::size_t>(debut)]) % communes.size())].code;
            etats_feuille etats(voie.reseau, entreprises, annee, alea);
            float largeur = 3.0f + 0.5f * static_cast<float>(alea.sous(8));
            for (int s = debut; s < fin; ++s) {
                const QPoint a = voie.points[static_cast<std::size_t>(s)];
                const QPoint b = voie.points[static_cast<std::size_t>(s) + 1];
                enreg_section r{};
                r.x_debut = a.x();
                r.y_debut = a.y();
                r.x_fin = b.x();
                r.y_fin = b.y();
                r.code_insee.affecte(commune);
                r.voie.affecte(voie.code);
                r.feuille.affecte(numero);
                if (alea.chance(0.1))
                    largeur = std::clamp(largeur + (alea.chance(0.5) ? 0.5f : -0.5f), 2.5f, 7.5f);
                r.largeur = largeur;
                r.pk_debut = static_cast<float>(metres / 1000.0);
                metres += std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
                r.pk_fin = static_cast<float>(metres / 1000.0);
                // A difference of two floats is exact in a double, and a Real48 holds it.
                (void)r.ecrit_longueur_km(double(r.pk_fin) - double(r.pk_debut));
                if (s > debut)
                    etats.evolue();
                r.code_etats.affecte(etats.texte());
                d.sections.push_back(r);

                QByteArray commentaire;
                if (s == debut)
                    commentaire = windows(voie.noms_feuilles[f]);
                else if (alea.chance(0.08))
                    commentaire = windows(alea.parmi(noms_fabrique::remarques));
                d.commentaires.push_back(nouveau_commentaire(commentaire));
            }
        }
    }
    return d;
}
