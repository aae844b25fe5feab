#pragma once
// The contract and personal-data filters: one labelled value per column of NM_CONTR / BI_EMPLE.
#include <QString>
#include <QStringList>

namespace qbe {

struct FilterColumn {
    const char *label;
    const char *column;
};

inline constexpr FilterColumn kContratoFilters[] = {
    {"Cargo", "COD_CARG"}, {"Centro de Costo", "COD_CCOS"}, {"Centro de Trabajo", "COD_CENP"},
    {"Area de Riesgo", "COD_AREA"}, {"Grupo de Prototipos", "COD_GPRO"}, {"Clase de Nómina", "COD_TNOM"},
    {"Tipo de Contrato", "TIP_CONT"}, {"Tipo de Salario", "TIP_SALA"}, {"Forma de Pago", "FOR_PAGO"},
    {"Arbol", "COD_ARBO"}, {"Identificador de Arbol", "IDE_ARBO"}, {"Código Nivel 1", "COD_NIV1"},
    {"Código Nivel 2", "COD_NIV2"}, {"Código Nivel 3", "COD_NIV3"}, {"Código Nivel 4", "COD_NIV4"},
    {"Código Nivel 5", "COD_NIV5"}, {"Código Nivel 6", "COD_NIV6"}, {"Código Nivel 7", "COD_NIV7"},
    {"Dependencia", "RMT_NIVE"}, {"Fecha de Contrato", "FEC_INGR"},
};

inline constexpr FilterColumn kBiodataFilters[] = {
    {"Nombres", "NOM_EMPL"}, {"Apellidos", "APE_EMPL"}, {"Tipo de Documento", "TIP_DOCU"},
    {"Código Interno", "COD_INTE"}, {"Sexo", "SEX_EMPL"}, {"Nacionalidad", "NAC_IONA"},
    {"Fecha de Nacimiento", "FEC_NACI"}, {"Estado Civil", "EST_CIVI"},
};

inline constexpr int kContratoCount = int(std::size(kContratoFilters));
inline constexpr int kBiodataCount = int(std::size(kBiodataFilters));

// The contract states in the order they are written: active, inactive, pensioners, retired,
// beneficiaries.
inline const QString kEstados = QStringLiteral("AIPJB");

// The filter values and switches the engine keeps from one dialog to the next.
struct FilterState {
    bool contratoOn = false;            // FBoFiltroAdicionalContr
    bool biodataOn = false;             // FBoFiltroAdicionalEmple
    QString estados;                    // FStValorIndicador
    QStringList contrato = QStringList(kContratoCount, QString());
    QStringList biodata = QStringList(kBiodataCount, QString());
};

} // namespace qbe
