/*
 * Shows the properties of what is selected in the designer and turns changes in the boxes into
 * undoable edits. Both model signals lead to refresh(), which picks one of three pages (single
 * object, band or summary) and fills its widgets. A change by the user goes through editObject()
 * or editBand(), which alter a copy and hand it to the model, whose signals then refresh the panel
 * again. The m_showing flag is set while widgets are being filled, so that signals they emit then
 * are not taken for edits.
 */
#include "reports/designer/PropertyPanel.h"

#include "reports/designer/DesignerModel.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace reports::designer {

using namespace engine;

namespace {

// A point is 1/72 inch and a unit 1/96 inch, so a pixelSize of 16 shows as 12 pt.
constexpr double PointsPerUnit = 72.0 / 96;

// Without keyboard tracking, valueChanged waits until typing is finished, so entering 125 makes
// one undo step instead of one for each digit. No value is set here; refresh() supplies it.
QDoubleSpinBox *spin(QWidget *owner, const char *name, double minimum, double maximum, const QString &suffix)
{
    auto *box = new QDoubleSpinBox(owner);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

// Returns the widget with its own type, so creating, naming and assigning to a member fit in one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Puts several widgets in one form field. They become children of the returned box, which is why
// showObject() reaches such a row through parentWidget() of one of them.
QWidget *row(QWidget *owner, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(owner);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) {
        w->setParent(box);
        layout->addWidget(w);
    }
    return box;
}

// A value of 0 stands for no colour and removes the style. Otherwise the button takes the colour
// itself, with white text when its lightness is under 128: opaque black gives #000000 in white.
// The name leaves out the alpha part.
void showColor(QPushButton *button, quint32 argb)
{
    const QColor color = QColor::fromRgba(argb);
    button->setText(argb ? color.name() : QStringLiteral("Sin color"));
    button->setStyleSheet(argb ? QStringLiteral("background-color: %1; color: %2")
                                     .arg(color.name(), color.lightness() < 128 ? QStringLiteral("white")
                                                                                 : QStringLiteral("black"))
                               : QString());
}

double millimetres(double units) { return units / UnitsPerMm; }

// Whether a box shows what the value is, as far as its decimals go.
bool shows(const QDoubleSpinBox *box, double value)
{
    // With two decimals the tolerance is 0.005, so a box at 10.58 shows 10.583. Edit handlers use
    // this to keep a stored value from being replaced by its rounded form.
    return std::abs(box->value() - value) < 0.5 * std::pow(10.0, -box->decimals());
}

} // namespace

PropertyPanel::PropertyPanel(DesignerModel &model, DataDictionary dictionary, QWidget *parent)
    : QWidget(parent), m_model(model), m_dictionary(std::move(dictionary))
{
    setObjectName(QStringLiteral("PropertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pages = new QStackedWidget(this);
    lblSummary = named(new QLabel(this), "lblSummary");
    lblSummary->setWordWrap(true);
    lblSummary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The order of these three calls fixes the page indexes 0, 1 and 2 that refresh() uses.
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildBandPage());
    m_pages->addWidget(lblSummary);
    // Fills combos on both the object and the band page, so both must have been built.
    fillDataSets();
    layout->addWidget(m_pages);
    layout->addStretch(1);
    // A command emits both signals, so refresh() runs twice for it and must be repeatable. The
    // direct call below fills the panel the first time.
    connect(&m_model, &DesignerModel::designChanged, this, &PropertyPanel::refresh);
    connect(&m_model, &DesignerModel::selectionChanged, this, &PropertyPanel::refresh);
    refresh();
}

// Creates the widgets, lays them out in rows and then connects them. One page serves all kinds of
// object; showObject() hides the rows that do not apply.
QWidget *PropertyPanel::buildObjectPage()
{
    auto *page = new QWidget(this);
    m_form = new QFormLayout(page);
    m_form->setContentsMargins(0, 0, 0, 0);
    edtName = named(new QLineEdit(page), "edtName");
    spnLeft = spin(page, "spnLeft", -1000, 5000, QStringLiteral(" mm"));
    spnTop = spin(page, "spnTop", -1000, 5000, QStringLiteral(" mm"));
    spnWidth = spin(page, "spnWidth", 0, 5000, QStringLiteral(" mm"));
    spnHeight = spin(page, "spnHeight", 0, 5000, QStringLiteral(" mm"));
    txtText = named(new QPlainTextEdit(page), "txtText");
    txtText->setMaximumHeight(70);
    // QPlainTextEdit has no editingFinished signal, so eventFilter() stores the text when the
    // focus leaves.
    txtText->installEventFilter(this);
    btnEditText = named(new QPushButton(QStringLiteral("..."), page), "btnEditText");
    btnEditText->setToolTip(QStringLiteral("Editar el texto con el generador de expresiones"));
    btnEditText->setFixedWidth(28);
    cmbFont = named(new QFontComboBox(page), "cmbFont");
    cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFont->setMinimumContentsLength(14);
    spnFontSize = spin(page, "spnFontSize", 1, 200, QStringLiteral(" pt"));
    spnFontSize->setDecimals(1);
    chkBold = named(new QCheckBox(QStringLiteral("Negrita"), page), "chkBold");
    chkItalic = named(new QCheckBox(QStringLiteral("Cursiva"), page), "chkItalic");
    chkUnderline = named(new QCheckBox(QStringLiteral("Subrayado"), page), "chkUnderline");
    btnTextColor = named(new QPushButton(page), "btnTextColor");
    cmbHAlign = named(new QComboBox(page), "cmbHAlign");
    // The item index is cast straight to HAlign and back, so the items must stay in the order of
    // the enum. The same holds for cmbVAlign, cmbStretch and cmbShift with their enums.
    cmbHAlign->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha"),
                         QStringLiteral("Justificado")});
    cmbVAlign = named(new QComboBox(page), "cmbVAlign");
    cmbVAlign->addItems({QStringLiteral("Arriba"), QStringLiteral("Centro"), QStringLiteral("Abajo")});
    chkWordWrap = named(new QCheckBox(QStringLiteral("Ajustar líneas"), page), "chkWordWrap");
    chkFrameLeft = named(new QCheckBox(QStringLiteral("Izq."), page), "chkFrameLeft");
    chkFrameTop = named(new QCheckBox(QStringLiteral("Arr."), page), "chkFrameTop");
    chkFrameRight = named(new QCheckBox(QStringLiteral("Der."), page), "chkFrameRight");
    chkFrameBottom = named(new QCheckBox(QStringLiteral("Abajo"), page), "chkFrameBottom");
    spnFrameWidth = spin(page, "spnFrameWidth", 0, 20, QString());
    spnFrameWidth->setDecimals(1);
    btnFrameColor = named(new QPushButton(page), "btnFrameColor");
    btnFill = named(new QPushButton(page), "btnFill");
    btnNoFill = named(new QPushButton(QStringLiteral("Sin relleno"), page), "btnNoFill");
    cmbStretch = named(new QComboBox(page), "cmbStretch");
    cmbStretch->addItems({QStringLiteral("Fijo"), QStringLiteral("Crece con el texto"),
                          QStringLiteral("Crece hasta el alto de la banda")});
    cmbShift = named(new QComboBox(page), "cmbShift");
    cmbShift->addItems({QStringLiteral("Nunca se desplaza"), QStringLiteral("Baja con lo que crece arriba"),
                        QStringLiteral("Baja si lo de arriba lo cubre")});
    cmbDataSet = named(new QComboBox(page), "cmbDataSet");
    cmbDataField = named(new QComboBox(page), "cmbDataField");
    // Lets the user type a field that the dictionary does not list.
    cmbDataField->setEditable(true);
    edtFile = named(new QLineEdit(page), "edtFile");
    btnFile = named(new QPushButton(QStringLiteral("..."), page), "btnFile");
    btnFile->setFixedWidth(28);
    chkCenter = named(new QCheckBox(QStringLiteral("Centrada"), page), "chkCenter");

    m_form->addRow(QStringLiteral("Nombre:"), edtName);
    m_form->addRow(QStringLiteral("Izquierda:"), spnLeft);
    m_form->addRow(QStringLiteral("Arriba:"), spnTop);
    m_form->addRow(QStringLiteral("Ancho:"), spnWidth);
    m_form->addRow(QStringLiteral("Alto:"), spnHeight);
    m_form->addRow(QStringLiteral("Texto:"), row(page, {txtText, btnEditText}));
    m_form->addRow(QStringLiteral("Fuente:"), cmbFont);
    m_form->addRow(QStringLiteral("Tamaño:"), spnFontSize);
    m_form->addRow(QStringLiteral("Estilo:"), row(page, {chkBold, chkItalic, chkUnderline}));
    m_form->addRow(QStringLiteral("Color del texto:"), btnTextColor);
    m_form->addRow(QStringLiteral("Alineación:"), row(page, {cmbHAlign, cmbVAlign}));
    m_form->addRow(QString(), chkWordWrap);
    m_form->addRow(QStringLiteral("Marco:"), row(page, {chkFrameLeft, chkFrameTop, chkFrameRight, chkFrameBottom}));
    m_form->addRow(QStringLiteral("Línea:"), row(page, {spnFrameWidth, btnFrameColor}));
    m_form->addRow(QStringLiteral("Relleno:"), row(page, {btnFill, btnNoFill}));
    m_form->addRow(QStringLiteral("Crecimiento:"), cmbStretch);
    m_form->addRow(QStringLiteral("Desplazamiento:"), cmbShift);
    m_form->addRow(QStringLiteral("Datos:"), row(page, {cmbDataSet, cmbDataField}));
    m_form->addRow(QStringLiteral("Archivo:"), row(page, {edtFile, btnFile}));
    m_form->addRow(QString(), chkCenter);

    // Wraps a change to the object as a slot that runs it through editObject() under ui::guarded.
    // The slots outlive this method, so the change is captured by value.
    const auto edit = [this](auto change) { return ui::guarded([this, change] { editObject(change); }); };
    connect(edtName, &QLineEdit::editingFinished, this, ui::guarded([this] {
        const QString name = edtName->text().trimmed();
        // A blank name is ignored, and an unchanged one returns before the search below, which
        // would otherwise find the object itself.
        if (name.isEmpty() || name == m_model.object(current()).name) return;
        // Names must be unique across all bands, not just within one, and case does not count:
        // Total and TOTAL clash.
        for (const Band &band : m_model.design().bands)
            for (const ReportObject &o : band.objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                    throw rtl::Exception(QStringLiteral("Ya existe un objeto llamado %1.").arg(name));
        editObject([&](ReportObject &o) { o.name = name; });
    }));
    // Connects one box to one side of the rectangle, given as a pointer to member. The side is
    // written only when the box differs from it at the decimals shown, so a side worth 10.583 mm
    // that shows as 10.58 is not rounded by a signal carrying 10.58.
    const auto place = [this, edit](QDoubleSpinBox *box, double Rect::*member) {
        connect(box, &QDoubleSpinBox::valueChanged, this, edit([box, member](ReportObject &o) {
                    if (!shows(box, millimetres(o.rect.*member))) o.rect.*member = mm(box->value());
                }));
    };
    place(spnLeft, &Rect::left);
    place(spnTop, &Rect::top);
    place(spnWidth, &Rect::width);
    place(spnHeight, &Rect::height);
    connect(btnEditText, &QPushButton::clicked, this, ui::guarded([this] {
        // The handler is optional; without one the button does nothing.
        if (OnEditText) OnEditText(current());
    }));
    // Setting the font in showObject() can emit this signal too; the m_showing test in
    // editObject() stops it from becoming an edit.
    connect(cmbFont, &QFontComboBox::currentFontChanged, this,
            edit([this](ReportObject &o) { o.font.family = cmbFont->currentFont().family(); }));
    connect(spnFontSize, &QDoubleSpinBox::valueChanged, this, edit([this](ReportObject &o) {
                // The same rounding guard as for the rectangle, then points back to units: 12 pt
                // is stored as 16.
                if (!shows(spnFontSize, o.font.pixelSize * PointsPerUnit)) o.font.pixelSize = spnFontSize->value() / PointsPerUnit;
            }));
    // The check boxes use clicked and the combos activated or textActivated, none of which is
    // emitted when showObject() sets them from code.
    connect(chkBold, &QCheckBox::clicked, this, edit([this](ReportObject &o) { o.font.bold = chkBold->isChecked(); }));
    connect(chkItalic, &QCheckBox::clicked, this, edit([this](ReportObject &o) { o.font.italic = chkItalic->isChecked(); }));
    connect(chkUnderline, &QCheckBox::clicked, this,
            edit([this](ReportObject &o) { o.font.underline = chkUnderline->isChecked(); }));
    connect(btnTextColor, &QPushButton::clicked, this, ui::guarded([this] { chooseColor(&ReportObject::textColor); }));
    connect(cmbHAlign, &QComboBox::activated, this, edit([this](ReportObject &o) { o.hAlign = HAlign(cmbHAlign->currentIndex()); }));
    connect(cmbVAlign, &QComboBox::activated, this, edit([this](ReportObject &o) { o.vAlign = VAlign(cmbVAlign->currentIndex()); }));
    connect(chkWordWrap, &QCheckBox::clicked, this, edit([this](ReportObject &o) { o.wordWrap = chkWordWrap->isChecked(); }));
    const std::pair<QCheckBox *, FrameLine> lines[] = {
        {chkFrameLeft, FrameLeft}, {chkFrameTop, FrameTop}, {chkFrameRight, FrameRight}, {chkFrameBottom, FrameBottom}};
    for (const auto &[box, line] : lines) {
        // Plain copies, because lambdas cannot capture structured bindings before C++20.
        const FrameLine l = line;
        QCheckBox *b = box;
        connect(b, &QCheckBox::clicked, this, edit([b, l](ReportObject &o) {
                    // Sets or clears this side's bit and leaves the other sides as they are.
                    o.frame = b->isChecked() ? (o.frame | l) : (o.frame & ~unsigned(l));
                }));
    }
    connect(spnFrameWidth, &QDoubleSpinBox::valueChanged, this, edit([this](ReportObject &o) {
                if (!shows(spnFrameWidth, o.frameWidth)) o.frameWidth = spnFrameWidth->value();
            }));
    connect(btnFrameColor, &QPushButton::clicked, this, ui::guarded([this] { chooseColor(&ReportObject::frameColor); }));
    connect(btnFill, &QPushButton::clicked, this, ui::guarded([this] { chooseColor(&ReportObject::fill); }));
    // Zero is the value showColor() displays as no colour.
    connect(btnNoFill, &QPushButton::clicked, this, edit([](ReportObject &o) { o.fill = 0; }));
    connect(cmbStretch, &QComboBox::activated, this, edit([this](ReportObject &o) { o.stretch = Stretch(cmbStretch->currentIndex()); }));
    connect(cmbShift, &QComboBox::activated, this, edit([this](ReportObject &o) { o.shift = Shift(cmbShift->currentIndex()); }));
    connect(cmbDataSet, &QComboBox::activated, this, edit([this](ReportObject &o) {
                o.dataSet = cmbDataSet->currentText();
                // Choosing the blank entry unbinds the picture, and a field without a data set
                // would mean nothing.
                if (o.dataSet.isEmpty()) o.dataField.clear();
            }));
    connect(cmbDataField, &QComboBox::textActivated, this, edit([this](ReportObject &o) { o.dataField = cmbDataField->currentText(); }));
    // A picture keeps its file name in text, the member that holds the wording of a text object.
    connect(edtFile, &QLineEdit::editingFinished, this, edit([this](ReportObject &o) { o.text = edtFile->text(); }));
    connect(btnFile, &QPushButton::clicked, this, ui::guarded([this] { chooseFile(); }));
    connect(chkCenter, &QCheckBox::clicked, this, edit([this](ReportObject &o) { o.centerPicture = chkCenter->isChecked(); }));
    return page;
}

QWidget *PropertyPanel::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    edtBandName = named(new QLineEdit(page), "edtBandName");
    spnBandHeight = spin(page, "spnBandHeight", 0, 5000, QStringLiteral(" mm"));
    chkBandStretch = named(new QCheckBox(QStringLiteral("Crece con sus objetos"), page), "chkBandStretch");
    cmbBandDataSet = named(new QComboBox(page), "cmbBandDataSet");
    form->addRow(QStringLiteral("Nombre:"), edtBandName);
    form->addRow(QStringLiteral("Alto:"), spnBandHeight);
    form->addRow(QString(), chkBandStretch);
    form->addRow(QStringLiteral("Datos:"), cmbBandDataSet);
    // The counterpart of edit in buildObjectPage(), going through editBand().
    const auto edit = [this](auto change) { return ui::guarded([this, change] { editBand(change); }); };
    connect(edtBandName, &QLineEdit::editingFinished, this, edit([this](Band &b) {
                // A blank name leaves the band's name as it was, so the model sees no difference
                // and pushes no command.
                if (!edtBandName->text().trimmed().isEmpty()) b.name = edtBandName->text().trimmed();
            }));
    connect(spnBandHeight, &QDoubleSpinBox::valueChanged, this, edit([this](Band &b) {
                // Compared in millimetres as shown, so that an untouched height keeps its exact
                // stored value.
                if (!shows(spnBandHeight, millimetres(b.height))) b.height = mm(spnBandHeight->value());
            }));
    connect(chkBandStretch, &QCheckBox::clicked, this, edit([this](Band &b) { b.stretch = chkBandStretch->isChecked(); }));
    connect(cmbBandDataSet, &QComboBox::activated, this, edit([this](Band &b) { b.dataSet = cmbBandDataSet->currentText(); }));
    return page;
}

// Gives a ref only when exactly one object is selected. With none or several it returns a default
// ObjectRef, which callers test with isValid().
ObjectRef PropertyPanel::current() const
{
    return m_model.selection().size() == 1 ? m_model.selection().first() : ObjectRef();
}

void PropertyPanel::refresh()
{
    // Stays set until the last line, so a return added in between would leave the panel ignoring
    // edits.
    m_showing = true;
    const ObjectRef ref = current();
    const int band = m_model.currentBand();
    // The object is tried before the band because selecting an object also sets the current band
    // to the one it lies in.
    if (ref.isValid()) {
        showObject(m_model.object(ref));
        m_pages->setCurrentIndex(0);
    } else if (m_model.selection().isEmpty() && band >= 0 && band < m_model.design().bands.size()) {
        showBand(m_model.design().bands[band]);
        m_pages->setCurrentIndex(1);
    } else {
        // Reached with several objects selected, or with none and no band to show, such as -1 for
        // the page. The count tells the two messages apart.
        const auto count = m_model.selection().size();
        lblSummary->setText(count > 1 ? QStringLiteral("%1 objetos seleccionados. El menú Alinear los alinea al primero.")
                                            .arg(count)
                                      : QStringLiteral("Seleccione un objeto o una banda para ver sus propiedades."));
        m_pages->setCurrentIndex(2);
    }
    m_showing = false;
}

// Fills all the widgets, even those of rows that end up hidden, and then shows the rows that suit
// the kind of object. Runs from refresh() with m_showing set, as many of these setters emit change
// signals.
void PropertyPanel::showObject(const ReportObject &o)
{
    const bool text = o.kind == ObjectKind::Text || o.kind == ObjectKind::SystemText;
    const bool picture = o.kind == ObjectKind::Picture;
    const bool line = o.kind == ObjectKind::Line;
    edtName->setText(o.name);
    // The box rounds to two decimals, so what it holds may differ slightly from the stored value;
    // the handlers allow for that with shows().
    spnLeft->setValue(millimetres(o.rect.left));
    spnTop->setValue(millimetres(o.rect.top));
    spnWidth->setValue(millimetres(o.rect.width));
    spnHeight->setValue(millimetres(o.rect.height));
    // While the user is typing, a refresh must not replace the unsaved text or move the cursor.
    if (!txtText->hasFocus()) txtText->setPlainText(o.text);
    cmbFont->setCurrentFont(QFont(o.font.family));
    spnFontSize->setValue(o.font.pixelSize * PointsPerUnit);
    chkBold->setChecked(o.font.bold);
    chkItalic->setChecked(o.font.italic);
    chkUnderline->setChecked(o.font.underline);
    showColor(btnTextColor, o.textColor);
    cmbHAlign->setCurrentIndex(int(o.hAlign));
    cmbVAlign->setCurrentIndex(int(o.vAlign));
    chkWordWrap->setChecked(o.wordWrap);
    chkFrameLeft->setChecked(o.frame & FrameLeft);
    chkFrameTop->setChecked(o.frame & FrameTop);
    chkFrameRight->setChecked(o.frame & FrameRight);
    chkFrameBottom->setChecked(o.frame & FrameBottom);
    spnFrameWidth->setValue(o.frameWidth);
    showColor(btnFrameColor, o.frameColor);
    showColor(btnFill, o.fill);
    cmbStretch->setCurrentIndex(int(o.stretch));
    cmbShift->setCurrentIndex(int(o.shift));
    // findText() gives -1 for a name that is not in the list, which max() turns into 0, the blank
    // entry.
    cmbDataSet->setCurrentIndex(std::max(0, cmbDataSet->findText(o.dataSet)));
    // Must come before the field's text is set, since refilling the list changes the text of the
    // combo.
    fillFields(o.dataSet);
    cmbDataField->setCurrentText(o.dataField);
    // A picture bound to data shows no file name, whatever its text holds.
    edtFile->setText(o.dataSet.isEmpty() ? o.text : QString());
    chkCenter->setChecked(o.centerPicture);
    // setRowVisible() needs the widget that was given to addRow(): the box made by row() for
    // grouped widgets, the widget itself for the others. The casts give the list a single type.
    for (QWidget *w : {txtText->parentWidget(), static_cast<QWidget *>(cmbFont), static_cast<QWidget *>(spnFontSize),
                       chkBold->parentWidget(), static_cast<QWidget *>(btnTextColor), cmbHAlign->parentWidget(),
                       static_cast<QWidget *>(chkWordWrap), static_cast<QWidget *>(cmbStretch)})
        m_form->setRowVisible(w, text);
    // A line has no sides to frame and no area to fill. The row with width and colour stays
    // visible for it.
    m_form->setRowVisible(chkFrameLeft->parentWidget(), !line);
    m_form->setRowVisible(btnFill->parentWidget(), !line);
    for (QWidget *w : {cmbDataSet->parentWidget(), edtFile->parentWidget(), static_cast<QWidget *>(chkCenter)})
        m_form->setRowVisible(w, picture);
}

void PropertyPanel::showBand(const Band &band)
{
    edtBandName->setText(band.name);
    spnBandHeight->setValue(millimetres(band.height));
    chkBandStretch->setChecked(band.stretch);
    cmbBandDataSet->setCurrentIndex(std::max(0, cmbBandDataSet->findText(band.dataSet)));
    // Other kinds of band still show their data set, but it cannot be changed here.
    cmbBandDataSet->setEnabled(band.kind == BandKind::MasterData);
}

void PropertyPanel::setDictionary(DataDictionary dictionary)
{
    m_dictionary = std::move(dictionary);
    fillDataSets();
    // Refilling the combos lost their current entries, so the selected object or band is shown
    // again.
    refresh();
}

void PropertyPanel::fillDataSets()
{
    for (QComboBox *box : {cmbDataSet, cmbBandDataSet}) {
        box->clear();
        // The blank entry at index 0 means no data set, and showObject() and showBand() fall back
        // to it for unknown names.
        box->addItem(QString());
        for (const DataDictionary::DataSet &d : m_dictionary.dataSets) box->addItem(d.name);
    }
}

void PropertyPanel::fillFields(const QString &dataSet)
{
    cmbDataField->clear();
    cmbDataField->addItems(m_dictionary.fieldsOf(dataSet));
}

// Applies a change to a copy of the selected object and gives the whole copy to the model as one
// command. If the change throws, the model is untouched; if it alters nothing, no command is
// pushed.
void PropertyPanel::editObject(const std::function<void(ReportObject &)> &edit)
{
    const ObjectRef ref = current();
    // Without the m_showing test, filling the first boxes would write values back while the others
    // still show the previous object.
    if (m_showing || !ref.isValid()) return;
    ReportObject object = m_model.object(ref);
    edit(object);
    m_model.setObject(ref, object);
}

// Works like editObject(), but for the current band and only while no object is selected, the same
// condition under which refresh() shows the band page. The model takes just the name, height,
// stretch and data set from the copy.
void PropertyPanel::editBand(const std::function<void(Band &)> &edit)
{
    const int band = m_model.currentBand();
    if (m_showing || !m_model.selection().isEmpty() || band < 0) return;
    Band changed = m_model.design().bands[band];
    edit(changed);
    m_model.setBand(band, changed);
}

// Serves the text, frame and fill colours through a pointer to member. The dialog starts from the
// present colour, or from white when there is none, and cancelling it changes nothing.
void PropertyPanel::chooseColor(quint32 ReportObject::*member)
{
    const ObjectRef ref = current();
    if (!ref.isValid()) return;
    const quint32 now = m_model.object(ref).*member;
    QColor color = now ? QColor::fromRgba(now) : QColor(Qt::white);
    if (!ui::Dialogs::instance().chooseColor(color)) return;
    editObject([&](ReportObject &o) { o.*member = color.rgba(); });
}

void PropertyPanel::chooseFile()
{
    ui::FileRequest request;
    request.caption = QStringLiteral("Imagen");
    request.filter = QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|Todos|*.*");
    request.fileName = edtFile->text();
    if (!ui::Dialogs::instance().openFile(request)) return;
    // A picture comes either from a file or from data, so choosing a file also drops the binding.
    // Doing both in one edit makes it a single undo step.
    editObject([&](ReportObject &o) {
        o.text = request.fileName;
        o.dataSet.clear();
        o.dataField.clear();
    });
}

bool PropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Stores the text once on leaving the box, so a whole stretch of typing is one command, and
    // none if the text is unchanged.
    if (watched == txtText && event->type() == QEvent::FocusOut)
        ui::runGuarded([this] { editObject([this](ReportObject &o) { o.text = txtText->toPlainText(); }); });
    // The event is passed on, not consumed, so the text box still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace reports::designer
