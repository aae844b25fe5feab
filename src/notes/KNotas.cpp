/*
 * Keeps the button's picture in step with whether notes exist for a form or for the current value
 * of one dataset field, and opens the notes window on a click. Scrolling or posting in the dataset
 * runs seguirCampo, which asks existen and hands the answer to MostrarImagen. Click repeats that
 * question after PGenerarNotas returns. An empty Campo makes the notes belong to the form as a
 * whole.
 */
#include "KNotas.h"

#include "FieldValueText.h"
#include "FrmAlertasVencidas.h"
#include "FrmNotas.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/Resource.h"

namespace notes {

TKNotas::TKNotas(QWidget *owner) : ui::SpeedButton(owner)
{
    MostrarImagen(false);
    setNumGlyphs(1);
    setFixedSize(28, 28);
    setFlat(true);
}

void TKNotas::MostrarImagen(bool existen)
{
    setGlyph(ui::resourcePixmap(existen ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"), QSize(24, 24)));
    setProperty("Picture", existen ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"));
}

int TKNotas::MostrarAlertasVencidas()
{
    if (!m_servidor) return 0;
    const QList<DueAlert> alerts = AlertasVencidas(*m_servidor, Usuario, Forma);
    if (m_hint.isEmpty()) m_hint = toolTip();
    setToolTip(alerts.isEmpty() ? m_hint : m_hint + QStringLiteral(" (%1 alertas vencidas)").arg(alerts.size()));
    if (!alerts.isEmpty()) {
        // m_panel is a QPointer, so it reads null once the earlier panel is gone and the delete
        // then does nothing; a panel still open is replaced.
        delete m_panel;
        m_panel = new TFrmAlertasVencidas(*m_servidor, Usuario, Forma, alerts);
        // The panel is not given the button as its parent, so this connection is what removes it
        // when the button is destroyed.
        connect(this, &QObject::destroyed, m_panel, &QObject::deleteLater);
        m_panel->show();
    }
    return int(alerts.size());
}

void TKNotas::setServidor(data::SDCOMConnection *connection)
{
    if (m_servidor != connection) m_servidor = connection;
}

void TKNotas::setDataSet(db::DataSet *dataSet)
{
    // Wrapping the same dataset twice would save the wrapper as its own earlier handler, and it
    // would then call itself without end.
    if (dataSet == m_dataSet) return;
    m_dataSet = dataSet;
    if (!dataSet) return;
    if (dataSet->AfterScroll) FDataSetAfterScroll = dataSet->AfterScroll;
    if (dataSet->AfterPost) FDataSetAfterPost = dataSet->AfterPost;
    dataSet->AfterScroll = [this](db::DataSet &ds) {
        if (FDataSetAfterScroll) FDataSetAfterScroll(ds);
        seguirCampo();
    };
    dataSet->AfterPost = [this](db::DataSet &ds) {
        if (FDataSetAfterPost) FDataSetAfterPost(ds);
        seguirCampo();
    };
}

void TKNotas::seguirCampo()
{
    db::Field *field = m_dataSet ? m_dataSet->FindField(Campo) : nullptr;
    if (!field || field->IsNull()) return;
    const QString tema = FieldValueText(*field);
    MostrarImagen(existen(Campo, tema));
}

bool TKNotas::existen(const QString &campo, const QString &tema)
{
    TFrmNotas notas;
    return notas.PExistenNotas(parent(), m_servidor, Usuario, Forma, campo, tema, tema);
}

bool TKNotas::ExistenNotas()
{
    // Empty field and value ask about the form as a whole, even when Campo is set.
    return existen(QString(), QString());
}

void TKNotas::Click()
{
    ui::SpeedButton::Click();
    // A top-level window centred on the screen: the module's window may be embedded in a host.
    TFrmNotas notas;
    if (Campo.isEmpty()) {
        notas.PGenerarNotas(parent(), m_servidor, Usuario, Forma, TituloForma, QString(), QString(), QString());
        MostrarImagen(notas.PExistenNotas(parent(), m_servidor, Usuario, Forma, QString(), QString(), QString()));
        return;
    }
    // Only a button bound to a field needs a dataset, so the check comes after the form-wide case.
    if (!m_dataSet) throw rtl::Exception(QStringLiteral("La propiedad DataSet no ha sido asiganda."));
    db::Field &field = *m_dataSet->FieldByName(Campo);
    const QString tema = field.IsNull() ? QString() : FieldValueText(field);
    notas.PGenerarNotas(parent(), m_servidor, Usuario, Forma, TituloForma, Campo, field.DisplayLabel(), tema);
    MostrarImagen(notas.PExistenNotas(parent(), m_servidor, Usuario, Forma, Campo, tema, tema));
}

} // namespace notes
