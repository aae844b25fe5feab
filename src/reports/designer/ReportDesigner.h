#pragma once
// The report designer: a window on a report's design with the page view, the property panel,
// insert, align, band and page actions, undo and redo, zoom, preview and saving the design back
// into the report. It edits a copy; the report changes only when the user saves.
#include "reports/engine/Design.h"

#include <QDialog>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QComboBox;
class QMenu;

namespace reports {

class Report;

namespace designer {
class DesignerModel;
class DesignView;
class PropertyPanel;
} // namespace designer

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // Opens the designer on the report, modally; true when the user saved changes into it.
    static bool edit(Report &report, QWidget *parent = nullptr);

    designer::DesignerModel &model() { return *m_model; }
    designer::DesignView &view() { return *m_view; }
    designer::PropertyPanel &panel() { return *m_panel; }
    bool saved() const { return m_saved; }

    // Writes the design into the report.
    void Save();
    // Shows the design as it is now in the preview, the report's own design untouched.
    void Preview();
    void PageSetup();
    void Help();
    // Opens the text editor with the expression builder on a text object.
    void EditText(int band, int object);
    // The server query window: a new query, or one of Design::serverQueries by index.
    void AddServerQuery();
    void EditServerQuery(int index);
    void RemoveServerQuery(int index);

    // Asks whether to save changes that were not saved; closes unless the user cancels.
    void reject() override;

    // The actions, by objectName.
    QAction *action(const QString &name) const;
    QComboBox *cmbZoom = nullptr;

private:
    void build();
    QAction *addAction(QMenu *menu, const char *name, const QString &text, std::function<void()> slot,
                       const QKeySequence &shortcut = {});
    void buildInsertMenu(QMenu *menu);
    void buildBandMenu(QMenu *menu);
    void buildAlignMenu(QMenu *menu);
    void buildZoom(QMenu *menu);
    void buildQueryMenu(QMenu *menu);
    // The query as the user left it in the window, or nothing when cancelled; index -1 for a new one.
    std::optional<engine::ServerQuery> askServerQuery(const engine::ServerQuery &query, int index);
    // Runs body with the report holding the design as it is now, then gives the report its own back.
    void withWorkingDesign(const std::function<void()> &body);
    void updateActions();

    Report &m_report;
    designer::DesignerModel *m_model;
    designer::DesignView *m_view = nullptr;
    designer::PropertyPanel *m_panel = nullptr;
    std::map<QString, QAction *> m_actions;
    QList<QAction *> m_needSelection, m_needSeveral;
    bool m_saved = false;
    // The server queries the panel's dataset boxes list.
    QList<engine::ServerQuery> m_queriesShown;
};

} // namespace reports
