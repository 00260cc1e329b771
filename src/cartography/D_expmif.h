#pragma once
// "Export Mapinfo": the choice of the attribute columns of the MapInfo export, and the main
// window's command that runs the export and offers to start the GIS.

#include <QDialog>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

class Tdialogue_export_mapinfo : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_export_mapinfo(QWidget *parent = nullptr);

    // The selected items, in list order.
    std::vector<int> items_choisis() const;

    QListWidget *Liste_objets = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void FormCreate();
    void FormShow();
};

// "Exporter MapInfo ...": the dialog, then on OK the export of the open year with a progress
// dialog, then "Lancer MAPINFO ?". `choix` stands in for the dialog in tests (it gets the
// dialog and answers whether OK was pressed).
void commande_export_mapinfo(QWidget *parent,
                             const std::function<bool(Tdialogue_export_mapinfo &)> &choix = {});
