#pragma once
// The texts of a map kept as a transparent picture from one redraw to the next. Writing
// turned texts is the dearest part of a redraw (each angle's glyphs are rendered again
// whenever the painter has let them go), while what they depend on (the dressing lists,
// the fonts, the flags, the frame, the view) seldom changes between two redraws: a redraw
// describes all of that as a key, and only a new key draws the texts again.
//
// Pixels: texts written without antialiasing put their pen colour, opaque, on the pixels
// they cover and leave the others alone; copying the overlay's opaque pixels over the map
// gives the very picture that writing them on the map would. An overlay holding any other
// pixel (antialiased text, a translucent pen) cannot promise that: it is reported as not
// net, and its caller writes the texts straight onto the map instead.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <type_traits>
#include <vector>

// What the texts of an overlay depend on, gathered value by value.
class cle_calque
{
public:
    template <class T>
    void ajoute(const T &valeur)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        octets_.append(reinterpret_cast<const char *>(&valeur), qsizetype(sizeof(T)));
    }
    void ajoute_octets(const void *octets, std::size_t nombre)
    {
        octets_.append(static_cast<const char *>(octets), qsizetype(nombre));
    }
    const QByteArray &octets() const { return octets_; }

private:
    QByteArray octets_;
};

class calque_textes
{
public:
    // true when the overlay holds the texts of `cle` at `taille`. Otherwise it is emptied
    // (transparent, `taille`), takes `cle`, and false is returned: the caller writes its
    // texts on image() and calls termine().
    bool a_jour(const cle_calque &cle, QSize taille);
    QImage &image() { return image_; }
    // Ends a drawing on image(): notes where it holds ink, and whether it is net.
    void termine();
    // true when compose() gives the same pixels as writing the texts on the map.
    bool net() const { return net_; }
    // Copies the overlay's ink onto `carte` (Format_RGB32 or Format_ARGB32, the overlay's
    // size).
    void compose(QImage &carte) const;
    // Forgets the texts: the next a_jour() is false.
    void oublie();

private:
    struct trait
    {
        int y;
        int x;
        int longueur;
    };

    QByteArray cle_;
    bool valide_ = false;
    bool net_ = false;
    QImage image_;
    std::vector<trait> traits_; // the runs of opaque pixels, row by row
};
