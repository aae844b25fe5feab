#pragma once
// The data grid of the suite's windows: rows in two alternating colours and the current row in
// a focus colour, read-only coloured columns that keep their colour, and column titles that can
// open a related program or web page filtered on the current row.
#include "rtl/Variant.h"
#include "ui/Color.h"

#include <QHash>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>

namespace db {
class DataSet;
class DataSetModel;
class DataSource;
class Field;
}

namespace controls {

class LinkOpener;

class TPravelDBgrid : public QTableView {
    Q_OBJECT
public:
    explicit TPravelDBgrid(QWidget *parent = nullptr);
    ~TPravelDBgrid() override;

    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *source);
    db::DataSetModel *dataSetModel() const { return m_model; }
    db::Field *fieldAt(int column) const;

    ui::TColor ColorFilaA = ui::clWhite;     // odd records
    ui::TColor ColorFilaB = ui::clInfoBk;    // even records
    ui::TColor ColorFoco = ui::clHighlight;  // current record
    // A column's own colour (clWindow unless set); the read-only colours keep it in every row.
    ui::TColor ColumnColor(const QString &fieldName) const;
    void setColumnColor(const QString &fieldName, ui::TColor color);
    static bool IsReadOnlyColor(ui::TColor color);

    // Links the titles of FIELDS to the targets PATHS (a variant array with as many items).
    void CrearVinculos(const QStringList &fields, const rtl::Variant &paths);
    bool Vincular() const { return m_vincular; }
    // ITEM 'A', 'B' or 'F' sets that colour; 'G' resets them (all rows one colour with DEFAULT).
    void EstablecerColores(bool pBoDefault, QChar pChItem, ui::TColor pColor);

    // How a cell is painted: its colours, and whether its row waits for the server (a change
    // it has not accepted yet), drawn in italics.
    struct CellColors {
        QColor background;
        QColor text;
        bool unsaved = false;
    };
    CellColors cellColors(int row, int column) const;

    std::function<void(TPravelDBgrid &, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
    // A small coloured mark before a cell's shown text (an invalid colour: none); the row colours stay.
    std::function<QColor(const db::Field &field, const QString &text)> OnCellMarker;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TitleModel;
    QString linkOf(int column) const;
    bool unsavedRow(int row) const;
    void openLink(int column);

    db::DataSetModel *m_model = nullptr;
    TitleModel *m_titles = nullptr;
    QHash<QString, ui::TColor> m_columnColors;
    QStringList FCampos;
    QStringList FPaths;
    bool m_vincular = false;
    std::unique_ptr<LinkOpener> m_opener;
};

} // namespace controls
