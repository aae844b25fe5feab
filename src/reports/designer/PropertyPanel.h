#pragma once
// The designer's property panel: the selected object's name, place and size, text, font,
// alignment, word wrap, frame, fill, growth and, for a picture, where it comes from; or the
// current band's name, height, growth and dataset. Each change is one step of the model.
#include "reports/designer/DataDictionary.h"
#include "reports/designer/DesignEdits.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace reports::designer {

class DesignerModel;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignerModel &model, DataDictionary dictionary, QWidget *parent = nullptr);

    // What the dataset boxes offer, when the design's server queries changed.
    void setDictionary(DataDictionary dictionary);

    // Opens the text editor on the selected object (the designer's EditText).
    std::function<void(ObjectRef)> OnEditText;

    // Object page
    QLineEdit *edtName;
    QDoubleSpinBox *spnLeft, *spnTop, *spnWidth, *spnHeight;  // millimetres
    QPlainTextEdit *txtText;
    QPushButton *btnEditText;
    QFontComboBox *cmbFont;
    QDoubleSpinBox *spnFontSize;  // points
    QCheckBox *chkBold, *chkItalic, *chkUnderline;
    QPushButton *btnTextColor;
    QComboBox *cmbHAlign, *cmbVAlign;
    QCheckBox *chkWordWrap;
    QCheckBox *chkFrameLeft, *chkFrameTop, *chkFrameRight, *chkFrameBottom;
    QDoubleSpinBox *spnFrameWidth;
    QPushButton *btnFrameColor, *btnFill, *btnNoFill;
    QComboBox *cmbStretch, *cmbShift;
    QComboBox *cmbDataSet, *cmbDataField;
    QLineEdit *edtFile;
    QPushButton *btnFile;
    QCheckBox *chkCenter;
    // Band page
    QLineEdit *edtBandName;
    QDoubleSpinBox *spnBandHeight;
    QCheckBox *chkBandStretch;
    QComboBox *cmbBandDataSet;
    QLabel *lblSummary;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildObjectPage();
    QWidget *buildBandPage();
    void refresh();
    void showObject(const engine::ReportObject &object);
    void showBand(const engine::Band &band);
    // Applies an edit to a copy of the selected object and stores it as one step.
    void editObject(const std::function<void(engine::ReportObject &)> &edit);
    void editBand(const std::function<void(engine::Band &)> &edit);
    void chooseColor(quint32 engine::ReportObject::*member);
    void chooseFile();
    void fillFields(const QString &dataSet);
    void fillDataSets();
    ObjectRef current() const;

    DesignerModel &m_model;
    DataDictionary m_dictionary;
    QStackedWidget *m_pages;
    QFormLayout *m_form = nullptr;
    bool m_showing = false;
};

} // namespace reports::designer
