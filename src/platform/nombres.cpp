#include "nombres.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// Everything here goes through std::from_chars / std::to_chars, which ignore the locale;
// strtod, printf and std::stod would read and write "," under fr_FR.

namespace nombres {

namespace {

bool blanc(QChar c) { return c == u' ' || c == u'\t'; }
bool chiffre(QChar c) { return c >= u'0' && c <= u'9'; }

QStringView sans_blancs(QStringView texte)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.sliced(debut, fin - debut);
}

// The text as ASCII for from_chars, without a leading "+" (from_chars refuses it).
// Only called on text already checked to be ASCII digits, signs, "." and "e".
class texte_ascii
{
public:
    texte_ascii(const texte_ascii &) = delete;
    texte_ascii &operator=(const texte_ascii &) = delete;
    explicit texte_ascii(QStringView texte)
    {
        if (!texte.isEmpty() && texte[0] == u'+')
            texte = texte.sliced(1);
        taille_ = texte.size();
        if (taille_ > qsizetype(sizeof court_))
            long_.resize(std::size_t(taille_));
        char *sortie = taille_ > qsizetype(sizeof court_) ? long_.data() : court_;
        for (qsizetype i = 0; i < taille_; ++i)
            sortie[i] = char(texte[i].unicode());
        debut_ = sortie;
    }
    const char *debut() const { return debut_; }
    const char *fin() const { return debut_ + taille_; }

private:
    char court_[64];
    std::string long_;
    const char *debut_ = nullptr;
    qsizetype taille_ = 0;
};

// Digits of |valeur| without leading zeros: |valeur| = chiffres x 10^(point - taille).
// Enough room for the exact expansion of any double: 309 integer digits, 1074 fraction digits.
struct decimal_exact
{
    char chiffres[1400];
    int taille = 0;
    int point = 0;
    bool negatif = false;

    char a(int i) const { return i >= 0 && i < taille ? chiffres[i] : '0'; }
    bool nul() const
    {
        return std::all_of(chiffres, chiffres + taille, [](char c) { return c == '0'; });
    }

    // Keeps `garde` digits, rounding half away from zero on the exact value: since the digits
    // are the exact expansion, the first dropped digit alone decides.
    void arrondit(int garde)
    {
        if (garde >= taille)
            return;
        if (garde < 0) {
            taille = 0;
            return;
        }
        const bool monte = chiffres[garde] >= '5';
        taille = garde;
        if (!monte)
            return;
        int i = taille - 1;
        while (i >= 0 && chiffres[i] == '9')
            chiffres[i--] = '0';
        if (i >= 0) {
            ++chiffres[i];
        } else {
            // 9.99 -> 10.0: one more digit in front.
            std::copy_backward(chiffres, chiffres + taille, chiffres + taille + 1);
            chiffres[0] = '1';
            ++taille;
            ++point;
        }
    }

    void sans_zeros_finaux()
    {
        while (taille > 0 && chiffres[taille - 1] == '0')
            --taille;
    }
};

decimal_exact exact(double valeur)
{
    decimal_exact d;
    d.negatif = std::signbit(valeur);
    const double absolu = std::fabs(valeur);
    if (absolu == 0.0)
        return d;

    // absolu = m x 2^e2 with m odd: its decimal expansion has exactly -e2 fraction digits.
    int exposant = 0;
    const double fraction = std::frexp(absolu, &exposant);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int e2 = exposant - 53 + std::countr_zero(m);
    const int decimales = e2 < 0 ? -e2 : 0;

    char texte[sizeof d.chiffres + 2];
    const auto r = std::to_chars(texte, texte + sizeof texte, absolu, std::chars_format::fixed,
                                 decimales);
    const char *p = texte;
    int avant_point = 0;
    bool apres_point = false;
    for (; p != r.ptr; ++p) {
        if (*p == '.') {
            apres_point = true;
            continue;
        }
        if (d.taille == 0 && *p == '0') {
            if (apres_point)
                --avant_point;
            continue;
        }
        d.chiffres[d.taille++] = *p;
        if (!apres_point)
            ++avant_point;
    }
    d.point = avant_point;
    d.sans_zeros_finaux();
    return d;
}

// Texts of the programs the files come from for values that are not numbers.
QString texte_non_fini(double valeur)
{
    if (std::isnan(valeur))
        return QStringLiteral("NAN");
    return valeur < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

std::optional<double> lit_reel(QStringView texte)
{
    texte = sans_blancs(texte);
    const qsizetype n = texte.size();
    qsizetype i = 0;
    if (i < n && (texte[i] == u'+' || texte[i] == u'-'))
        ++i;
    const qsizetype debut_entier = i;
    while (i < n && chiffre(texte[i]))
        ++i;
    qsizetype nb_chiffres = i - debut_entier;
    if (i < n && texte[i] == u'.') {
        const qsizetype debut_fraction = ++i;
        while (i < n && chiffre(texte[i]))
            ++i;
        nb_chiffres += i - debut_fraction;
    }
    if (nb_chiffres == 0)
        return std::nullopt;
    if (i < n && (texte[i] == u'e' || texte[i] == u'E')) {
        ++i;
        if (i < n && (texte[i] == u'+' || texte[i] == u'-'))
            ++i;
        const qsizetype debut_exposant = i;
        while (i < n && chiffre(texte[i]))
            ++i;
        if (i == debut_exposant)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    const texte_ascii ascii(texte);
    double valeur = 0;
    const auto r = std::from_chars(ascii.debut(), ascii.fin(), valeur, std::chars_format::general);
    if (r.ptr != ascii.fin())
        return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports underflow the same way as overflow; a value too small for a
        // double reads as zero, only a value too large is refused.
        const auto lettre_e = std::find_if(ascii.debut(), ascii.fin(),
                                           [](char c) { return c == 'e' || c == 'E'; });
        const char *point = std::find(ascii.debut(), lettre_e, '.');
        const char *premier = std::find_if(ascii.debut(), lettre_e,
                                           [](char c) { return c >= '1' && c <= '9'; });
        // Decimal exponent of the first significant digit.
        long long ordre = premier < point ? (point - premier) - 1 : -(premier - point);
        if (lettre_e != ascii.fin()) {
            const char *e = lettre_e + 1;
            const bool moins = *e == '-';
            if (*e == '-' || *e == '+')
                ++e;
            long long exposant = 0;
            for (; e != ascii.fin() && exposant < 100000; ++e)
                exposant = exposant * 10 + (*e - '0');
            ordre += moins ? -exposant : exposant;
        }
        if (ordre >= 0)
            return std::nullopt;
        return *ascii.debut() == '-' ? -0.0 : 0.0;
    }
    if (r.ec != std::errc())
        return std::nullopt;
    return valeur;
}

std::optional<qint64> lit_entier(QStringView texte)
{
    texte = sans_blancs(texte);
    qsizetype i = 0;
    if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-'))
        ++i;
    if (i == texte.size())
        return std::nullopt;
    for (qsizetype j = i; j < texte.size(); ++j)
        if (!chiffre(texte[j]))
            return std::nullopt;

    const texte_ascii ascii(texte);
    qint64 valeur = 0;
    const auto r = std::from_chars(ascii.debut(), ascii.fin(), valeur);
    if (r.ec != std::errc() || r.ptr != ascii.fin())
        return std::nullopt;
    return valeur;
}

qint64 arrondi(double valeur)
{
    // Out-of-range values saturate rather than wrap; NaN has no nearest integer and gives 0.
    if (std::isnan(valeur))
        return 0;
    constexpr double limite = 9223372036854775808.0; // 2^63
    if (valeur >= limite)
        return std::numeric_limits<qint64>::max();
    if (valeur < -limite)
        return std::numeric_limits<qint64>::min();
    // Independent of the floating-point rounding mode, unlike nearbyint: exact below 2^52,
    // and every double above that is already an integer.
    const double bas = std::floor(valeur);
    const double reste = valeur - bas;
    double resultat = bas;
    if (reste > 0.5 || (reste == 0.5 && std::fmod(bas, 2.0) != 0.0))
        resultat = bas + 1.0;
    return static_cast<qint64>(resultat);
}

QString texte_fixe(double valeur, int decimales)
{
    if (!std::isfinite(valeur))
        return texte_non_fini(valeur);
    decimales = std::max(decimales, 0);
    // A double of more than decimales + 1 binary fraction digits (valeur = m x 2^e2, m odd,
    // e2 < -(decimales + 1)) cannot lie exactly halfway between two results: the library's
    // correct rounding to nearest is then the rounding away from zero, at a fraction of the
    // cost of the exact expansion (a listing writes hundreds of thousands of these).
    int exposant = 0;
    const double fraction = std::frexp(std::fabs(valeur), &exposant);
    if (fraction != 0.0 && decimales <= 17) {
        const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        if (exposant - 53 + std::countr_zero(m) < -(decimales + 1)) {
            char chiffres[400];
            const auto r = std::to_chars(chiffres, chiffres + sizeof chiffres, std::fabs(valeur),
                                         std::chars_format::fixed, decimales);
            if (r.ec == std::errc()) {
                const bool nul = std::all_of(chiffres, r.ptr, [](char c) { return c == '0' || c == '.'; });
                QString texte;
                texte.reserve(qsizetype(r.ptr - chiffres) + 1);
                if (std::signbit(valeur) && !nul)
                    texte += u'-';
                texte += QLatin1StringView(chiffres, qsizetype(r.ptr - chiffres));
                return texte;
            }
        }
    }
    decimal_exact d = exact(valeur);
    d.arrondit(d.point + decimales);

    QString texte;
    texte.reserve(std::max(d.point, 1) + decimales + 2);
    if (d.negatif && !d.nul())
        texte += u'-';
    if (d.point <= 0) {
        texte += u'0';
    } else {
        for (int i = 0; i < d.point; ++i)
            texte += QChar(d.a(i));
    }
    if (decimales > 0) {
        texte += u'.';
        for (int i = d.point; i < d.point + decimales; ++i)
            texte += QChar(d.a(i));
    }
    return texte;
}

QString texte_milliers(qint64 valeur)
{
    // Through the unsigned magnitude, so that the smallest qint64 has a magnitude too.
    quint64 magnitude = valeur < 0 ? quint64(0) - quint64(valeur) : quint64(valeur);
    char chiffres[20];
    int n = 0;
    do {
        chiffres[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    QString texte;
    texte.reserve(n + n / 3 + 1);
    if (valeur < 0)
        texte += u'-';
    for (int i = n - 1; i >= 0; --i) {
        texte += QChar(chiffres[i]);
        if (i > 0 && i % 3 == 0)
            texte += u' ';
    }
    return texte;
}

QString texte_milliers_fixe(double valeur, int decimales)
{
    const QString fixe = texte_fixe(valeur, decimales);
    const qsizetype debut = fixe.startsWith(u'-') ? 1 : 0;
    qsizetype fin = fixe.indexOf(u'.');
    if (fin < 0)
        fin = fixe.size();
    QString texte = fixe.left(debut);
    for (qsizetype i = debut; i < fin; ++i) {
        if (i > debut && (fin - i) % 3 == 0)
            texte += u' ';
        texte += fixe[i];
    }
    return texte + fixe.sliced(fin);
}

QString texte_reel_defaut(double valeur)
{
    if (!std::isfinite(valeur)) {
        const QString t = texte_non_fini(valeur);
        return t.startsWith(u'-') ? t : u' ' + t;
    }
    constexpr int significatifs = 15;
    decimal_exact d = exact(valeur);
    d.arrondit(significatifs);
    const bool nul = d.nul();
    const int exposant = nul ? 0 : d.point - 1;

    QString texte;
    texte.reserve(23);
    texte += d.negatif && !nul ? u'-' : u' ';
    texte += QChar(d.a(0));
    texte += u'.';
    for (int i = 1; i < significatifs; ++i)
        texte += QChar(d.a(i));
    texte += u'E';
    texte += exposant < 0 ? u'-' : u'+';
    const int absolu = std::abs(exposant);
    texte += QChar(u'0' + absolu / 1000);
    texte += QChar(u'0' + absolu / 100 % 10);
    texte += QChar(u'0' + absolu / 10 % 10);
    texte += QChar(u'0' + absolu % 10);
    return texte;
}

QString texte_reel(double valeur)
{
    if (!std::isfinite(valeur))
        return texte_non_fini(valeur);
    decimal_exact d = exact(valeur);
    d.arrondit(15);
    d.sans_zeros_finaux();
    if (d.taille == 0)
        return QStringLiteral("0");

    QString texte;
    texte.reserve(24);
    if (d.negatif)
        texte += u'-';
    const int exposant = d.point - 1;
    if (exposant < -4 || exposant >= 15) {
        texte += QChar(d.chiffres[0]);
        if (d.taille > 1) {
            texte += u'.';
            for (int i = 1; i < d.taille; ++i)
                texte += QChar(d.chiffres[i]);
        }
        texte += u'E';
        texte += QString::number(exposant); // an integer: no locale involved
    } else if (d.point <= 0) {
        texte += u"0.";
        texte += QString(-d.point, u'0');
        for (int i = 0; i < d.taille; ++i)
            texte += QChar(d.chiffres[i]);
    } else {
        for (int i = 0; i < std::max(d.point, d.taille); ++i) {
            if (i == d.point)
                texte += u'.';
            texte += QChar(d.a(i));
        }
    }
    return texte;
}

} // namespace nombres
