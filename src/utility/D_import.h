#pragma once
// "Import couches DXF": choice of the DXF drawing of one layer kind. Choosing a file
// shows its name and pre-scans it (line work present, Lambert 93 question); OK is enabled
// only when the last file chosen holds a POLYLINE or a LINE, and the user is told why when
// it does not (nothing the import reads, binary DXF, unreadable file). The reading itself is import_dxf's, run by the
// caller on OK with fichier() and conversion_lambert93().

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

class Tdialogue_import : public QDialog
{
    Q_OBJECT
public:
    // type_couche: 1 borders to 4 free layer. `fichier_precedent`: the file chosen for this
    // kind at the last import, offered again (fichiers_dxf).
    explicit Tdialogue_import(std::int32_t type_couche, QString fichier_precedent = {},
                              QWidget *parent = nullptr);

    // Caption of Label_couche for a layer kind.
    static QString libelle_couche(std::int32_t type_couche);

    // The file button: the open dialog, then choisit_fichier.
    void bouton_import_coucheClick();
    // A file was chosen: kept and pre-scanned when its extension is ".DXF" (any case);
    // anything else is ignored and OK keeps its state.
    void choisit_fichier(const QString &chemin);

    const QString &fichier() const { return fichier_; }
    bool conversion_lambert93() const { return conversion_lambert93_; }
    bool entites_dxf_presentes() const { return entites_dxf_presentes_; }

    QLabel *Label_couche = nullptr;
    QPushButton *bouton_import_couche = nullptr;
    // Name of the file chosen in this dialog (its full path in the bubble).
    QLabel *Label_fichier = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

private:
    void montre_nom_fichier();

    QString fichier_;
    bool conversion_lambert93_ = false;
    bool entites_dxf_presentes_ = false;
};
