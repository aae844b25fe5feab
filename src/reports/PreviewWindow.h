#pragma once
// The preview window of a prepared report: page view with zoom, page list, find, navigation,
// printing, saving and opening prepared reports, export to PDF and PNG, page setup. Prepared
// pages cannot be edited.
#include "reports/engine/PreparedReport.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace reports {

class PageView;

// The printer setup dialog on a page's paper and orientation; true when the user chose one,
// which is then in page.
bool choosePaper(engine::PageSetup &page);

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(engine::PreparedReport report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Prepares the report again for another paper; the page setup offers itself only when set.
    std::function<engine::PreparedReport(const engine::PageSetup &page)> OnPageSetup;

    const engine::PreparedReport &report() const { return m_report; }
    void setReport(engine::PreparedReport report);
    int currentPage() const { return m_page; }  // 0-based
    void showPage(int page);
    // Zoom in percent; zero or below: the modes below.
    enum ZoomMode { Percent, PageWidth, WholePage };
    void setZoom(ZoomMode mode, double percent = 100);
    double zoom() const;  // the scale in use, 1.0 = 100 %

    // The actions, by what they do (objectName: the member name).
    QAction *actPrint, *actOpen, *actSave, *actExportPdf, *actExportPng, *actQuickPdf, *actFind, *actOutline,
        *actPageSetup, *actFirst, *actPrior, *actNext, *actLast;
    QComboBox *cmbZoom;
    QLineEdit *edtFind;
    QSpinBox *spnPage;
    QListWidget *lstOutline;

    void Print();
    void Open();
    void Save();
    void ExportPdf();
    void ExportPng();
    void QuickPdf();
    // Finds the next text run holding text (letter case ignored) after the current one, shows
    // its page and highlights it; false when there is none.
    bool FindNext(const QString &text);
    void PageSetup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolBar *buildToolBar();
    QAction *action(const char *name, const QString &text, const QKeySequence &shortcut, std::function<void()> slot);
    void refreshPages();
    void applyZoom();
    QString suggestedName(const QString &extension) const;
    void zoomChosen(int index);

    engine::PreparedReport m_report;
    int m_page = 0;
    ZoomMode m_zoomMode = Percent;
    double m_percent = 100;
    int m_foundPage = -1, m_foundText = -1;
    PageView *m_view;
    QScrollArea *m_scroll;
    QLabel *m_pageCount;
    QString m_lastFolder;
};

} // namespace reports
