/*
 * Keeps the program's cursors in slots filled from pictures in the executable's resources, and
 * shows a wait cursor for the life of an object. Until charge_curseurs_ecran() has run,
 * curseur_ecran() finds empty slots and returns the arrow.
 */
#include "curseurs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>

#include <array>
#include <optional>

namespace {

struct image_curseur
{
    const char *ressource;
    int chaud_x; // hot spot, pixels from the picture's top left corner
    int chaud_y;
};

// Cursor numbers start at 1, so number n is at index n - 1 here and in `curseurs`.
constexpr std::array<image_curseur, 2> images = {{
    {":/curseurs/CURSOR_1.png", 1, 1},   // selection: the arrow's tip
    {":/curseurs/CURSOR_2.png", 16, 16}, // move: its centre
}};

std::array<std::optional<QCursor>, images.size()> curseurs;

// Pixmaps must go before the application does, not at static destruction.
void oublie_curseurs()
{
    for (auto &c : curseurs)
        c.reset();
}

} // namespace

void charge_curseurs_ecran()
{
    // The static makes the clean-up routine register once, however often the cursors are reloaded.
    static const bool oubli_prevu = (qAddPostRoutine(oublie_curseurs), true);
    Q_UNUSED(oubli_prevu);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QPixmap image(QString::fromLatin1(images[i].ressource));
        if (image.isNull())
            curseurs[i].reset();
        else
            curseurs[i].emplace(image, images[i].chaud_x, images[i].chaud_y);
    }
}

QPixmap image_curseur_ecran(int numero)
{
    if (numero < 1 || numero > int(images.size()))
        return {};
    return QPixmap(QString::fromLatin1(images[std::size_t(numero - 1)].ressource));
}

QCursor curseur_ecran(int numero)
{
    if (numero >= 1 && numero <= int(curseurs.size()) && curseurs[numero - 1])
        return *curseurs[numero - 1];
    return QCursor(Qt::ArrowCursor);
}

sablier_programme::sablier_programme()
{
    // Qt stacks override cursors, so nested objects each push one and pop one.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

sablier_programme::~sablier_programme()
{
    QGuiApplication::restoreOverrideCursor();
}
