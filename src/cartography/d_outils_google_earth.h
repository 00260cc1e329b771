#pragma once
// The small floating tool window "Google Maps": its first button writes the web map page of
// the current map and opens it in the default browser, its second keeps a numbered copy of
// the last page. It lives for the whole run; the queries mode and the consultation of a
// section show and hide it. The work is cartography/carte_web.h's.

#include "cartography/carte_web.h"

#include <QWidget>

class QToolBar;
class QToolButton;

class Tdialogue_outils_GE : public QWidget
{
    Q_OBJECT

public:
    explicit Tdialogue_outils_GE(QWidget *parent = nullptr);
    ~Tdialogue_outils_GE() override;

    QToolBar *ToolBar_GE = nullptr;
    QToolButton *ToolButton_fenetre_ge = nullptr; // disabled until a query has coloured the map
    QToolButton *ToolButton_sauve_web = nullptr;  // enabled once a page has been opened

    // Page number N of the last page written: 0 at start, one more for each page.
    int numero_page = 0;
    // The folder it was written into.
    QString dossier_derniere_page;

    // Writes the page of the current map and opens it.
    void ToolButton_fenetre_geClick();
    // Copies the last page and its pictures into a numbered folder of their own.
    void ToolButton_sauve_webClick();

    // Where the pages go (the program folder's temp/, or the user's when that cannot be
    // written to).
    QString dossier_pages() const;

    // Shows the window at the top of the screen, its frame ending 100 pixels left of the
    // screen's right edge.
    void montre();

private:
    // Its frame put there, and again once the window manager has framed it: the frame's
    // width is known then.
    void place();
    carte_web::demande_page demande_courante() const;
};

inline Tdialogue_outils_GE *dialogue_outils_GE = nullptr;
