#include "core/deflate_parallele.h"

#include "core/sauvegarde_amovible.h"
#include "platform/en_parallele.h"

// The parse and the block coding below follow zlib's deflate.c (deflate_slow, longest_match,
// fill_window) and trees.c (_tr_tally, _tr_flush_block, build_tree, gen_bitlen, gen_codes,
// scan_tree, send_tree, compress_block) by Jean-loup Gailly and Mark Adler: the rules are
// theirs, rewritten here so that their outcome can be reproduced piece by piece.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace deflate_parallele {

namespace {

// ---- zlib's constants at level 6, windowBits 15, memLevel 8 ------------------------------

constexpr std::uint32_t min_match = 3;
constexpr std::uint32_t max_match = 258;
constexpr std::uint32_t taille_fenetre = 32768;                                // w_size
constexpr std::uint32_t avance_min = max_match + min_match + 1;                // MIN_LOOKAHEAD
constexpr std::uint32_t distance_max = taille_fenetre - avance_min;            // MAX_DIST
constexpr std::uint32_t chaine_max = 128;                                      // max_chain
constexpr std::uint32_t bonne_longueur = 8;                                    // good_length
constexpr std::uint32_t paresse_max = 16;                                      // max_lazy
constexpr std::uint32_t longueur_suffisante = 128;                             // nice_length
constexpr std::uint32_t trop_loin = 4096;                                      // TOO_FAR
constexpr std::uint32_t bits_hachage = 15;                                     // memLevel + 7
constexpr std::uint32_t symboles_par_bloc = (1u << (8 + 6)) - 1;               // lit_bufsize - 1
constexpr qsizetype taille_max = qsizetype(1) << 30; // comprime_zlib's own pieces above

// A symbol of the parse in 32 bits: a literal byte, or a match (top bit set) with its length
// less 3 in bits 16-23 and its distance in bits 0-15.
constexpr std::uint32_t bit_copie = 1u << 31;
inline bool est_copie(std::uint32_t s) { return (s & bit_copie) != 0; }
inline std::uint32_t longueur(std::uint32_t s) { return est_copie(s) ? ((s >> 16) & 0xff) + min_match : 1; }
inline std::uint32_t distance(std::uint32_t s) { return s & 0xffff; }

// ---- the parse ----------------------------------------------------------------------------

// zlib's lazy parse at level 6 over the whole input, in absolute positions. zlib works in a
// sliding window, but nothing it decides depends on where the window stands: the hash chains
// stop at MAX_DIST, the position kept as "no string" (0) is farther than that from any
// string once the window has moved, and a match reaching past the input's end is cut to it.
class analyseur
{
public:
    // A parse starting at `debut`, where zlib is known to be between two symbols with no
    // match pending. The strings of the window before `debut` are hashed first, as zlib has
    // them when it reaches `debut`.
    analyseur(const std::uint8_t *octets, std::uint32_t taille, std::uint32_t debut)
        : d_(octets), n_(taille), tete_(std::size_t(1) << bits_hachage, 0), precedent_(taille_fenetre, 0), p_(debut)
    {
        for (std::uint32_t p = debut > taille_fenetre ? debut - taille_fenetre : 0; p < debut && p + 2 < n_; ++p)
            insere(p);
    }

    // The step the parse has reached: every symbol before it is out, but for a literal
    // that may still wait at the position before.
    std::uint32_t position() const { return p_; }

    // Parses on to the first step at or beyond `fin`, or to the input's end (its last
    // literal included), appending the symbols to `symboles`.
    void poursuit(std::uint32_t fin, std::vector<std::uint32_t> &symboles)
    {
        std::uint32_t p = p_;
        while (p < fin && p < n_) {
            const std::uint32_t avance = n_ - p;
            const std::uint32_t tete = avance >= min_match ? insere(p) : 0;
            const std::uint32_t longueur_prec = longueur_trouvee_;
            const std::uint32_t debut_prec = debut_trouve_;
            longueur_trouvee_ = min_match - 1;
            if (tete != 0 && longueur_prec < paresse_max && p - tete <= distance_max) {
                longueur_trouvee_ = plus_longue(p, tete, longueur_prec, avance, debut_trouve_);
                if (longueur_trouvee_ == min_match && p - debut_trouve_ > trop_loin)
                    longueur_trouvee_ = min_match - 1;
            }
            if (longueur_prec >= min_match && longueur_trouvee_ <= longueur_prec) {
                symboles.push_back(bit_copie | ((longueur_prec - min_match) << 16) | (p - 1 - debut_prec));
                const std::uint32_t fin_copie = p - 1 + longueur_prec;
                const std::uint32_t insere_max = std::min(fin_copie, n_ - min_match + 1);
                for (std::uint32_t q = p + 1; q < insere_max; ++q)
                    insere(q);
                en_attente_ = false;
                longueur_trouvee_ = min_match - 1;
                p = fin_copie;
            } else if (en_attente_) {
                symboles.push_back(d_[p - 1]);
                ++p;
            } else {
                en_attente_ = true;
                ++p;
            }
        }
        if (p == n_ && en_attente_) {
            symboles.push_back(d_[n_ - 1]);
            en_attente_ = false;
        }
        p_ = p;
    }

private:
    std::uint32_t insere(std::uint32_t p)
    {
        const std::uint32_t h = ((std::uint32_t(d_[p]) << 10) ^ (std::uint32_t(d_[p + 1]) << 5) ^ d_[p + 2])
                                & ((1u << bits_hachage) - 1);
        const std::uint32_t tete = tete_[h];
        precedent_[p & (taille_fenetre - 1)] = tete;
        tete_[h] = p;
        return tete;
    }

    // Bytes in common at `a` and `b`, up to `plafond`.
    static std::uint32_t communs(const std::uint8_t *a, const std::uint8_t *b, std::uint32_t plafond)
    {
        std::uint32_t k = 0;
        while (k + 8 <= plafond) {
            std::uint64_t x, y;
            std::memcpy(&x, a + k, 8);
            std::memcpy(&y, b + k, 8);
            if (x != y)
                return k + std::uint32_t(__builtin_ctzll(x ^ y) >> 3);
            k += 8;
        }
        while (k < plafond && a[k] == b[k])
            ++k;
        return k;
    }

    // zlib's longest_match. Beyond the input's end zlib compares stale window bytes; whatever
    // they hold, a candidate reaching the end stops the search (nice_match is cut to the
    // lookahead), so counting only real bytes gives the same choice.
    std::uint32_t plus_longue(std::uint32_t p, std::uint32_t candidat, std::uint32_t meilleure,
                              std::uint32_t avance, std::uint32_t &debut_trouve) const
    {
        if (meilleure >= avance)
            return avance; // zlib then keeps the previous match whatever it finds
        std::uint32_t chaine = chaine_max;
        if (meilleure >= bonne_longueur)
            chaine >>= 2;
        const std::uint32_t suffisante = std::min(longueur_suffisante, avance);
        const std::uint32_t limite = p > distance_max ? p - distance_max : 0;
        const std::uint32_t plafond = std::min(max_match, avance);
        const std::uint8_t *const cherche = d_ + p;
        const std::uint32_t *const precedent = precedent_.data();
        std::uint8_t fin0 = cherche[meilleure - 1];
        std::uint8_t fin1 = cherche[meilleure];
        const std::uint8_t debut0 = cherche[0];
        const std::uint8_t debut1 = cherche[1];
        std::uint32_t trouve = debut_trouve;
        do {
            const std::uint8_t *m = d_ + candidat;
            if (m[meilleure] != fin1 || m[meilleure - 1] != fin0 || m[0] != debut0 || m[1] != debut1)
                continue;
            const std::uint32_t l = 2 + communs(m + 2, cherche + 2, plafond - 2);
            if (l > meilleure) {
                trouve = candidat;
                meilleure = l;
                if (l >= suffisante)
                    break;
                fin0 = cherche[meilleure - 1];
                fin1 = cherche[meilleure];
            }
        } while ((candidat = precedent[candidat & (taille_fenetre - 1)]) > limite && --chaine != 0);
        debut_trouve = trouve;
        return std::min(meilleure, avance);
    }

    const std::uint8_t *d_;
    std::uint32_t n_;
    std::vector<std::uint32_t> tete_;
    std::vector<std::uint32_t> precedent_;
    std::uint32_t p_;
    std::uint32_t longueur_trouvee_ = min_match - 1;
    std::uint32_t debut_trouve_ = 0;
    bool en_attente_ = false; // a literal at p_ - 1 waits for the next step to decide
};

// ---- joining the pieces -------------------------------------------------------------------

struct piece
{
    std::uint32_t debut = 0;
    std::unique_ptr<analyseur> analyse;
    std::vector<std::uint32_t> symboles;
};

struct suite
{
    std::size_t piece;
    std::size_t de, a; // symbols [de, a) of the piece
};

constexpr std::uint32_t pas_prolongement = 64 * 1024;

// The symbols of the whole parse, as runs taken from the pieces in order. A piece's parse is
// the true one from a point where it has just ended a match (or from its start) as soon as
// the true parse has just ended a match there too: both then go on alike. The true parse is
// carried on past the next piece's start until they meet; where they never do (a long
// periodic stretch keeps their matches out of step), it is carried on further, the next piece
// left aside once the true parse has gone past all it parsed.
std::vector<suite> joint(std::vector<piece> &pieces, std::uint32_t n)
{
    std::vector<suite> suites;
    std::size_t i = 0;      // the piece holding the true parse
    std::size_t de = 0;     // its first symbol of the true parse
    std::size_t ja = 0;     // its symbols before ja end at pos_a
    std::uint32_t pos_a = pieces.front().debut;
    for (std::size_t j = 1; j < pieces.size(); ++j) {
        piece &a = pieces[i];
        const piece &b = pieces[j];
        std::size_t jb = 0; // b's symbols before jb end at pos_b
        std::uint32_t pos_b = b.debut;
        bool trouve = false;
        for (;;) {
            if (pos_a >= b.debut && (ja == 0 || est_copie(a.symboles[ja - 1]))) {
                while (pos_b < pos_a && jb < b.symboles.size())
                    pos_b += longueur(b.symboles[jb++]);
                if (pos_b == pos_a && (jb == 0 || est_copie(b.symboles[jb - 1]))) {
                    trouve = true;
                    break;
                }
                if (pos_b < pos_a)
                    break; // b parsed no further
            }
            if (ja == a.symboles.size()) {
                if (a.analyse->position() >= n)
                    break;
                a.analyse->poursuit(a.analyse->position() + pas_prolongement, a.symboles);
                continue;
            }
            pos_a += longueur(a.symboles[ja++]);
        }
        if (trouve) {
            suites.push_back({i, de, ja});
            i = j;
            de = ja = jb;
        }
    }
    piece &dernier = pieces[i];
    dernier.analyse->poursuit(n, dernier.symboles);
    suites.push_back({i, de, dernier.symboles.size()});
    return suites;
}

// ---- block coding -------------------------------------------------------------------------

constexpr int nb_litteraux = 256;
constexpr int fin_bloc = 256;
constexpr int codes_longueur = 29;
constexpr int codes_l = nb_litteraux + 1 + codes_longueur; // L_CODES, 286
constexpr int codes_d = 30;
constexpr int codes_bl = 19;
constexpr int taille_tas = 2 * codes_l + 1;
constexpr int bits_max = 15;
constexpr int bits_max_bl = 7;

constexpr std::array<int, codes_longueur> extra_l = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, codes_d> extra_d = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<int, codes_bl> extra_bl = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr std::array<std::uint8_t, codes_bl> ordre_bl = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

unsigned inverse_bits(unsigned code, int n)
{
    unsigned r = 0;
    for (int k = 0; k < n; ++k, code >>= 1)
        r = (r << 1) | (code & 1);
    return r;
}

struct tables_fixes
{
    std::array<std::uint8_t, 256> code_longueur{}; // length - 3 -> length code
    std::array<int, codes_longueur> base_longueur{};
    std::array<std::uint8_t, 512> code_distance{}; // as zlib's _dist_code
    std::array<int, codes_d> base_distance{};
    std::array<std::uint16_t, codes_l + 2> l_len{}, l_code{};
    std::array<std::uint16_t, codes_d> d_len{}, d_code{};

    tables_fixes()
    {
        int l = 0;
        int code = 0;
        for (; code < codes_longueur - 1; ++code) {
            base_longueur[code] = l;
            for (int k = 0; k < (1 << extra_l[code]); ++k)
                code_longueur[l++] = std::uint8_t(code);
        }
        code_longueur[255] = std::uint8_t(code); // 258 has its own code
        int d = 0;
        for (code = 0; code < 16; ++code) {
            base_distance[code] = d;
            for (int k = 0; k < (1 << extra_d[code]); ++k)
                code_distance[d++] = std::uint8_t(code);
        }
        d >>= 7;
        for (; code < codes_d; ++code) {
            base_distance[code] = d << 7;
            for (int k = 0; k < (1 << (extra_d[code] - 7)); ++k)
                code_distance[256 + d++] = std::uint8_t(code);
        }
        std::array<std::uint16_t, bits_max + 1> compte{};
        for (int k = 0; k < codes_l + 2; ++k) {
            l_len[k] = k <= 143 ? 8 : k <= 255 ? 9 : k <= 279 ? 7 : 8;
            ++compte[l_len[k]];
        }
        std::array<std::uint16_t, bits_max + 1> suivant{};
        std::uint16_t c = 0;
        for (int b = 1; b <= bits_max; ++b)
            suivant[b] = c = std::uint16_t((c + compte[b - 1]) << 1);
        for (int k = 0; k < codes_l + 2; ++k)
            l_code[k] = std::uint16_t(inverse_bits(suivant[l_len[k]]++, l_len[k]));
        for (int k = 0; k < codes_d; ++k) {
            d_len[k] = 5;
            d_code[k] = std::uint16_t(inverse_bits(unsigned(k), 5));
        }
    }

    int code_d(std::uint32_t dist_moins_un) const
    {
        return dist_moins_un < 256 ? code_distance[dist_moins_un] : code_distance[256 + (dist_moins_un >> 7)];
    }
};

const tables_fixes &fixes()
{
    static const tables_fixes t;
    return t;
}

// Bits written low bit first, as zlib's send_bits, at the end of `sortie`.
class ecrivain_bits
{
public:
    explicit ecrivain_bits(QByteArray &sortie) : sortie_(sortie), fin_(sortie.size()) {}
    ~ecrivain_bits() { sortie_.truncate(fin_); }
    ecrivain_bits(const ecrivain_bits &) = delete;
    ecrivain_bits &operator=(const ecrivain_bits &) = delete;

    // Room for `n` more bytes, the pending bits included.
    void reserve(qsizetype n)
    {
        if (sortie_.size() - fin_ < n + 16)
            sortie_.resize(std::max(2 * sortie_.size(), fin_ + n + 16));
    }
    void ecrit(std::uint32_t valeur, int n)
    {
        tampon_ |= std::uint64_t(valeur) << nb_;
        nb_ += n;
        if (nb_ >= 32) {
            char *o = sortie_.data() + fin_;
            o[0] = char(tampon_);
            o[1] = char(tampon_ >> 8);
            o[2] = char(tampon_ >> 16);
            o[3] = char(tampon_ >> 24);
            fin_ += 4;
            tampon_ >>= 32;
            nb_ -= 32;
        }
    }
    // zlib's bi_windup: the pending bits, padded with zeros to a byte.
    void aligne()
    {
        for (; nb_ > 0; nb_ -= 8, tampon_ >>= 8)
            sortie_[fin_++] = char(tampon_);
        tampon_ = 0;
        nb_ = 0;
    }
    void octets(const char *o, qsizetype n)
    {
        std::memcpy(sortie_.data() + fin_, o, std::size_t(n));
        fin_ += n;
    }
    // Writes out the pending bits; returns how many of the last byte's bits count (0: all).
    int termine()
    {
        const int reste = nb_ % 8;
        aligne();
        return reste;
    }
    // The bits another writer left in `octets`, the last byte holding `reste` of them (0: all).
    void ajoute(const QByteArray &octets, int reste)
    {
        const auto *o = reinterpret_cast<const std::uint8_t *>(octets.constData());
        const qsizetype entiers = octets.size() - (reste != 0 ? 1 : 0);
        qsizetype k = 0;
        for (; k + 4 <= entiers; k += 4)
            ecrit(std::uint32_t(o[k]) | std::uint32_t(o[k + 1]) << 8 | std::uint32_t(o[k + 2]) << 16
                      | std::uint32_t(o[k + 3]) << 24,
                  32);
        for (; k < entiers; ++k)
            ecrit(o[k], 8);
        if (reste != 0)
            ecrit(o[k] & ((1u << reste) - 1), reste);
    }

private:
    QByteArray &sortie_;
    qsizetype fin_;
    std::uint64_t tampon_ = 0;
    int nb_ = 0;
};

// One Huffman tree under construction, as zlib's ct_data array and tree_desc.
struct arbre
{
    std::array<std::uint32_t, taille_tas> freq{};
    std::array<std::uint16_t, taille_tas> len{};
    std::array<std::uint16_t, taille_tas> code{};
    std::array<std::uint16_t, taille_tas> pere{};
    int max_code = -1;
};

struct description
{
    const std::uint16_t *len_fixes; // the fixed tree's lengths, or none
    const int *extra;
    int base_extra;
    int elements;
    int longueur_max;
};

class codeur_blocs
{
public:
    void compte(std::uint32_t s)
    {
        if (est_copie(s)) {
            ++l_.freq[f_.code_longueur[longueur(s) - min_match] + nb_litteraux + 1];
            ++d_arbre_.freq[f_.code_d(distance(s) - 1)];
        } else {
            ++l_.freq[s];
        }
    }

    // zlib's _tr_flush_block for a block of `nb` `symboles` covering `taille` input bytes; `garde`
    // tells whether zlib still holds those bytes in its window (a block may be stored only
    // then). Writes the block to `bits` but when it is to be stored: the caller stores it
    // then, the padding before its bytes depending on all the blocks before.
    template<typename Symboles>
    [[nodiscard]] bool code(const Symboles &symboles, std::size_t nb, std::uint64_t taille, bool garde, bool dernier,
                            ecrivain_bits &bits)
    {
        reinitialise();
        symboles([this](std::uint32_t s) { compte(s); });
        const tables_fixes &f = f_;
        construit(l_, {f.l_len.data(), extra_l.data(), nb_litteraux + 1, codes_l, bits_max});
        construit(d_arbre_, {f.d_len.data(), extra_d.data(), 0, codes_d, bits_max});
        const int max_blindex = construit_bl();
        std::uint64_t opt_lenb = (opt_len_ + 3 + 7) >> 3;
        const std::uint64_t static_lenb = (static_len_ + 3 + 7) >> 3;
        if (static_lenb <= opt_lenb)
            opt_lenb = static_lenb;
        if (taille + 4 <= opt_lenb && garde)
            return true;
        bits.reserve(qsizetype(nb) * 6 + 512); // 48 bits a symbol at most, and the trees
        if (static_lenb == opt_lenb) {
            bits.ecrit((1 << 1) + (dernier ? 1 : 0), 3);
            code_symboles(bits, symboles, f.l_len.data(), f.l_code.data(), f.d_len.data(), f.d_code.data());
        } else {
            bits.ecrit((2 << 1) + (dernier ? 1 : 0), 3);
            envoie_arbres(bits, l_.max_code + 1, d_arbre_.max_code + 1, max_blindex + 1);
            code_symboles(bits, symboles, l_.len.data(), l_.code.data(), d_arbre_.len.data(), d_arbre_.code.data());
        }
        return false;
    }

private:
    void reinitialise()
    {
        l_.freq.fill(0);
        d_arbre_.freq.fill(0);
        bl_.freq.fill(0);
        l_.freq[fin_bloc] = 1;
        opt_len_ = 0;
        static_len_ = 0;
    }

    bool plus_petit(const arbre &a, int n, int m) const
    {
        return a.freq[n] < a.freq[m] || (a.freq[n] == a.freq[m] && profondeur_[n] <= profondeur_[m]);
    }

    void descend(const arbre &a, int k)
    {
        const int v = tas_[k];
        int j = k << 1;
        while (j <= tas_len_) {
            if (j < tas_len_ && plus_petit(a, tas_[j + 1], tas_[j]))
                ++j;
            if (plus_petit(a, v, tas_[j]))
                break;
            tas_[k] = tas_[j];
            k = j;
            j <<= 1;
        }
        tas_[k] = v;
    }

    // zlib's build_tree, gen_bitlen and gen_codes, tie-breaks and length overflow included.
    void construit(arbre &a, const description &desc)
    {
        tas_len_ = 0;
        tas_max_ = taille_tas;
        int max_code = -1;
        for (int n = 0; n < desc.elements; ++n) {
            if (a.freq[n] != 0) {
                tas_[++tas_len_] = max_code = n;
                profondeur_[n] = 0;
            } else {
                a.len[n] = 0;
            }
        }
        while (tas_len_ < 2) {
            const int noeud = tas_[++tas_len_] = max_code < 2 ? ++max_code : 0;
            a.freq[noeud] = 1;
            profondeur_[noeud] = 0;
            --opt_len_;
            if (desc.len_fixes)
                static_len_ -= desc.len_fixes[noeud];
        }
        a.max_code = max_code;
        for (int n = tas_len_ / 2; n >= 1; --n)
            descend(a, n);
        int noeud = desc.elements;
        do {
            const int n = tas_[1];
            tas_[1] = tas_[tas_len_--];
            descend(a, 1);
            const int m = tas_[1];
            tas_[--tas_max_] = n;
            tas_[--tas_max_] = m;
            a.freq[noeud] = a.freq[n] + a.freq[m];
            profondeur_[noeud] = std::uint8_t(std::max(profondeur_[n], profondeur_[m]) + 1);
            a.pere[n] = a.pere[m] = std::uint16_t(noeud);
            tas_[1] = noeud++;
            descend(a, 1);
        } while (tas_len_ >= 2);
        tas_[--tas_max_] = tas_[1];

        // gen_bitlen
        std::array<std::uint16_t, bits_max + 1> compte{};
        a.len[tas_[tas_max_]] = 0;
        int depassement = 0;
        int h = tas_max_ + 1;
        for (; h < taille_tas; ++h) {
            const int n = tas_[h];
            int b = a.len[a.pere[n]] + 1;
            if (b > desc.longueur_max) {
                b = desc.longueur_max;
                ++depassement;
            }
            a.len[n] = std::uint16_t(b);
            if (n > max_code)
                continue;
            ++compte[b];
            const int x = n >= desc.base_extra ? desc.extra[n - desc.base_extra] : 0;
            opt_len_ += std::uint64_t(a.freq[n]) * std::uint64_t(b + x);
            if (desc.len_fixes)
                static_len_ += std::uint64_t(a.freq[n]) * std::uint64_t(desc.len_fixes[n] + x);
        }
        if (depassement != 0) {
            do {
                int b = desc.longueur_max - 1;
                while (compte[b] == 0)
                    --b;
                --compte[b];
                compte[b + 1] += 2;
                --compte[desc.longueur_max];
                depassement -= 2;
            } while (depassement > 0);
            h = taille_tas;
            for (int b = desc.longueur_max; b != 0; --b) {
                int n = compte[b];
                while (n != 0) {
                    const int m = tas_[--h];
                    if (m > max_code)
                        continue;
                    if (a.len[m] != b) {
                        opt_len_ += (std::uint64_t(b) - a.len[m]) * a.freq[m];
                        a.len[m] = std::uint16_t(b);
                    }
                    --n;
                }
            }
        }

        // gen_codes
        std::array<std::uint16_t, bits_max + 1> suivant{};
        std::uint16_t c = 0;
        for (int b = 1; b <= bits_max; ++b)
            suivant[b] = c = std::uint16_t((c + compte[b - 1]) << 1);
        for (int n = 0; n <= max_code; ++n) {
            const int l = a.len[n];
            if (l != 0)
                a.code[n] = std::uint16_t(inverse_bits(suivant[l]++, l));
        }
    }

    // zlib's scan_tree (compter) and send_tree (envoyer): the run lengths of a tree's lengths.
    template<typename Action>
    static void parcourt(const arbre &a, int max_code, Action &&action)
    {
        int precedente = -1;
        int suivante = a.len[0];
        int nb = 0;
        int nb_max = 7;
        int nb_min = 4;
        if (suivante == 0) {
            nb_max = 138;
            nb_min = 3;
        }
        for (int n = 0; n <= max_code; ++n) {
            const int courante = suivante;
            suivante = n + 1 <= max_code ? a.len[n + 1] : 0xffff;
            if (++nb < nb_max && courante == suivante)
                continue;
            action(courante, nb, precedente, nb_min);
            nb = 0;
            precedente = courante;
            if (suivante == 0) {
                nb_max = 138;
                nb_min = 3;
            } else if (courante == suivante) {
                nb_max = 6;
                nb_min = 3;
            } else {
                nb_max = 7;
                nb_min = 4;
            }
        }
    }

    int construit_bl()
    {
        const auto compte = [this](int courante, int nb, int precedente, int nb_min) {
            if (nb < nb_min) {
                bl_.freq[courante] += std::uint32_t(nb);
            } else if (courante != 0) {
                if (courante != precedente)
                    ++bl_.freq[courante];
                ++bl_.freq[16];
            } else if (nb <= 10) {
                ++bl_.freq[17];
            } else {
                ++bl_.freq[18];
            }
        };
        parcourt(l_, l_.max_code, compte);
        parcourt(d_arbre_, d_arbre_.max_code, compte);
        construit(bl_, {nullptr, extra_bl.data(), 0, codes_bl, bits_max_bl});
        int max_blindex = codes_bl - 1;
        for (; max_blindex >= 3; --max_blindex)
            if (bl_.len[ordre_bl[max_blindex]] != 0)
                break;
        opt_len_ += 3 * (std::uint64_t(max_blindex) + 1) + 5 + 5 + 4;
        return max_blindex;
    }

    void envoie_arbres(ecrivain_bits &bits_, int lcodes, int dcodes, int blcodes)
    {
        bits_.ecrit(std::uint32_t(lcodes - 257), 5);
        bits_.ecrit(std::uint32_t(dcodes - 1), 5);
        bits_.ecrit(std::uint32_t(blcodes - 4), 4);
        for (int r = 0; r < blcodes; ++r)
            bits_.ecrit(bl_.len[ordre_bl[r]], 3);
        const auto envoie = [&](int courante, int nb, int precedente, int nb_min) {
            const auto code = [&](int c) { bits_.ecrit(bl_.code[c], bl_.len[c]); };
            if (nb < nb_min) {
                do
                    code(courante);
                while (--nb != 0);
            } else if (courante != 0) {
                if (courante != precedente) {
                    code(courante);
                    --nb;
                }
                code(16);
                bits_.ecrit(std::uint32_t(nb - 3), 2);
            } else if (nb <= 10) {
                code(17);
                bits_.ecrit(std::uint32_t(nb - 3), 3);
            } else {
                code(18);
                bits_.ecrit(std::uint32_t(nb - 11), 7);
            }
        };
        parcourt(l_, lcodes - 1, envoie);
        parcourt(d_arbre_, dcodes - 1, envoie);
    }

    template<typename Symboles>
    void code_symboles(ecrivain_bits &bits_, const Symboles &symboles, const std::uint16_t *l_len, const std::uint16_t *l_code,
                       const std::uint16_t *d_len, const std::uint16_t *d_code)
    {
        const tables_fixes &f = f_;
        symboles([&](std::uint32_t s) {
            if (!est_copie(s)) {
                bits_.ecrit(l_code[s], l_len[s]);
                return;
            }
            const std::uint32_t lc = longueur(s) - min_match;
            const int code = f.code_longueur[lc];
            bits_.ecrit(l_code[code + nb_litteraux + 1], l_len[code + nb_litteraux + 1]);
            if (extra_l[code] != 0)
                bits_.ecrit(lc - std::uint32_t(f.base_longueur[code]), extra_l[code]);
            const std::uint32_t dist = distance(s) - 1;
            const int dc = f.code_d(dist);
            bits_.ecrit(d_code[dc], d_len[dc]);
            if (extra_d[dc] != 0)
                bits_.ecrit(dist - std::uint32_t(f.base_distance[dc]), extra_d[dc]);
        });
        bits_.ecrit(l_code[fin_bloc], l_len[fin_bloc]);
    }

    const tables_fixes &f_ = fixes();
    arbre l_, d_arbre_, bl_;
    std::array<int, taille_tas + 1> tas_{};
    std::array<std::uint8_t, taille_tas> profondeur_{};
    int tas_len_ = 0;
    int tas_max_ = 0;
    std::uint64_t opt_len_ = 0;
    std::uint64_t static_len_ = 0;
};

struct bloc
{
    std::size_t suite = 0, indice = 0; // its first symbol
    std::size_t nb = 0;                // its symbols
    std::uint64_t debut = 0, taille = 0;
    bool garde = false;
    bool dernier = false;
    bool stocke = false;
    QByteArray bits; // the coded block, unless stored
    int reste = 0;   // bits of the last byte of `bits` that count (0: all)
};

// The deflate blocks of the parse `suites` over `n` bytes, cut where zlib cuts them: after
// every 16,383 symbols tallied with a check (the literal left pending at the input's end is
// not), the last block holding the rest. A block may be stored only while zlib's window still
// holds its start: the window moves by 32 KiB at the step where fewer than MIN_LOOKAHEAD
// bytes remain ahead and the position is at least w_size + MAX_DIST into it. The blocks are
// coded side by side, then put end to end.
void code_blocs(const std::uint8_t *d, std::uint64_t n, const std::vector<std::span<const std::uint32_t>> &suites,
                QByteArray &sortie)
{
    std::vector<bloc> blocs;
    std::uint64_t origine = 0; // input position of the window's first byte
    std::uint64_t glissement = 2 * taille_fenetre - avance_min; // no move before this step
    const auto etape = [&](std::uint64_t t) {
        if (t >= glissement && t + avance_min > std::min(origine + 2 * taille_fenetre, n)) {
            origine += taille_fenetre;
            glissement += taille_fenetre;
        }
    };
    bloc courant;
    std::uint64_t p = 0;
    for (std::size_t s = 0; s < suites.size(); ++s) {
        for (std::size_t i = 0; i < suites[s].size(); ++i) {
            const std::uint32_t sym = suites[s][i];
            if (p + 1 >= glissement) {
                etape(p);
                etape(p + 1); // a symbol is tallied one step after it starts
            }
            ++courant.nb;
            p += longueur(sym);
            const bool litteral_final = !est_copie(sym) && p == n;
            if (courant.nb == symboles_par_bloc && !litteral_final) {
                courant.taille = p - courant.debut;
                courant.garde = courant.debut >= origine;
                blocs.push_back(courant);
                courant = {};
                courant.suite = s;
                courant.indice = i + 1;
                courant.debut = p;
            }
        }
    }
    etape(n);
    courant.taille = n - courant.debut;
    courant.garde = courant.debut >= origine;
    courant.dernier = true;
    blocs.push_back(courant);

    const auto code_bloc = [&](bloc &b) {
        const auto symboles = [&](auto &&rappel) {
            std::size_t s = b.suite;
            std::size_t i = b.indice;
            for (std::size_t j = 0; j < b.nb; ++j) {
                while (i == suites[s].size()) {
                    ++s;
                    i = 0;
                }
                rappel(suites[s][i++]);
            }
        };
        ecrivain_bits bits(b.bits);
        b.stocke = codeur_blocs().code(symboles, b.nb, b.taille, b.garde, b.dernier, bits);
        b.reste = bits.termine();
    };
    std::atomic<std::size_t> suivant{0};
    en_parallele(parts_processeur(blocs.size()), [&](std::size_t) {
        for (std::size_t k; (k = suivant++) < blocs.size();)
            code_bloc(blocs[k]);
    });

    qsizetype total = 0;
    for (const bloc &b : blocs)
        total += b.stocke ? qsizetype(b.taille) + 5 : b.bits.size();
    ecrivain_bits bits(sortie);
    bits.reserve(total + 16);
    for (bloc &b : blocs) {
        if (b.stocke) {
            bits.ecrit(b.dernier ? 1 : 0, 3);
            bits.aligne();
            const auto l = std::uint16_t(b.taille);
            bits.ecrit(l, 16);
            bits.ecrit(std::uint16_t(~l), 16);
            bits.octets(reinterpret_cast<const char *>(d + b.debut), qsizetype(b.taille));
        } else {
            bits.ajoute(b.bits, b.reste);
            b.bits = QByteArray();
        }
    }
    bits.aligne();
}

} // namespace

decoupage decoupage_pour(qsizetype taille)
{
    const qsizetype pieces = qsizetype(parts_processeur(std::size_t(std::max<qsizetype>(taille >> 20, 1))));
    return {std::max<qsizetype>(qsizetype(1) << 20, (taille + pieces - 1) / pieces), 64 * 1024};
}

std::optional<QByteArray> flux_zlib(QByteArrayView octets, const decoupage &d)
{
    if (octets.size() >= taille_max || d.morceau <= 0)
        return std::nullopt;
    const auto *o = reinterpret_cast<const std::uint8_t *>(octets.data());
    const auto n = std::uint32_t(octets.size());
    const std::size_t nb_pieces = std::max<std::size_t>(1, std::size_t(octets.size() / d.morceau));
    std::vector<piece> pieces(nb_pieces);
    std::vector<uLong> sommes(nb_pieces, 1);
    const auto travaille = [&](std::size_t k) {
        const std::uint32_t debut = std::uint32_t(k * std::size_t(d.morceau));
        const std::uint32_t fin = k + 1 == nb_pieces ? n : std::uint32_t(std::min<qsizetype>(qsizetype(debut) + d.morceau + d.recouvrement, n));
        const std::uint32_t fin_propre = k + 1 == nb_pieces ? n : std::uint32_t(debut + d.morceau);
        pieces[k].debut = debut;
        pieces[k].analyse = std::make_unique<analyseur>(o, n, debut);
        pieces[k].symboles.reserve((fin - debut) / 3 + 16);
        pieces[k].analyse->poursuit(fin, pieces[k].symboles);
        sommes[k] = adler32(1, o + debut, fin_propre - debut);
    };
    en_parallele(nb_pieces, travaille);
    std::vector<std::span<const std::uint32_t>> suites;
    for (const suite &s : joint(pieces, n))
        suites.emplace_back(pieces[s.piece].symboles.data() + s.de, s.a - s.de);

    QByteArray sortie;
    sortie.append(char(0x78));
    sortie.append(char(0x9c));
    code_blocs(o, n, suites, sortie);
    uLong somme = sommes[0];
    for (std::size_t k = 1; k < nb_pieces; ++k) {
        const qsizetype debut = qsizetype(k) * d.morceau;
        const qsizetype fin = k + 1 == nb_pieces ? octets.size() : debut + d.morceau;
        somme = adler32_combine(somme, sommes[k], z_off_t(fin - debut));
    }
    for (int k = 3; k >= 0; --k)
        sortie.append(char(somme >> (8 * k)));
    // Checked by expanding it again with zlib: a stream that does not give the input back is
    // never handed out.
    const std::optional<QByteArray> rendu = decomprime_zlib(sortie, octets.size());
    if (!rendu || QByteArrayView(*rendu) != octets)
        return std::nullopt;
    return sortie;
}

} // namespace deflate_parallele
