// Which columns of the dataset the engine offers as example rows.
#include "qbe/KSDBQbe.h"
#include "support/Printers.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace qbe;

namespace {

// Flattens each offered row to name:type:caption, so one comparison covers content and order
// together.
QStringList offered(const TKSDBQbe &engine)
{
    QStringList rows;
    for (const TArCampos &row : engine.Campos())
        rows << row.lStNombCampo + ":" + row.lStTipoCampo + ":" + row.lStDescCampo;
    return rows;
}

TEST(EngineRows, OffersTheSearchableColumns)
{
    db::ClientDataSet data;
    const struct {
        const char *name;
        db::FieldType type;
    } columns[] = {{"COD_EMPR", db::ftInteger}, {"COD_EMPL", db::ftFloat}, {"NOM_EMPL", db::ftString},
                   {"FEC_INGR", db::ftDate},    {"HOR_INGR", db::ftTime},  {"OBS_ERVA", db::ftMemo},
                   {"FOT_EMPL", db::ftBlob},    {"adj_guid", db::ftString}, {"ACT_USUA", db::ftString},
                   {"CAS_CONT", db::ftString}};
    // Only string columns get a length; the other types are declared with size 0.
    for (const auto &c : columns)
        data.FieldDefs().Add(c.name, c.type, c.type == db::ftString ? 20 : 0);
    // The fields exist once the dataset is created, so captions and visibility are set after this
    // call.
    data.CreateDataSet();
    data.FieldByName("NOM_EMPL")->setDisplayLabel("Nombres");
    data.setCommandText("SELECT v.* FROM NM_VELSO v");

    TKSDBQbe engine;
    engine.setDataset(&data);
    engine.Inicializar(false);
    engine.ArmarCampos();
    // Floats and times are offered as I, and a column without a display label uses its name as
    // caption. The company code, the blob, adj_guid and ACT_USUA are left out, and the alias v
    // from the command text becomes the prefix.
    EXPECT_EQ(offered(engine), (QStringList{"v.COD_EMPL:I:COD_EMPL", "v.NOM_EMPL:S:Nombres", "v.FEC_INGR:D:FEC_INGR",
                                            "v.HOR_INGR:I:HOR_INGR", "v.OBS_ERVA:M:OBS_ERVA",
                                            "v.CAS_CONT:S:CAS_CONT"}));

    // Hidden CAS_CONT, auditing, Refrescar and the excluded list.
    data.FieldByName("CAS_CONT")->setVisible(false);
    // The blanks around the name check that entries are trimmed before they are compared.
    engine.setExcluirCampos({" OBS_ERVA "});
    engine.Refrescar = true;
    engine.Inicializar(true);
    engine.AnalizarFrom();
    engine.ArmarCampos();
    EXPECT_EQ(offered(engine), (QStringList{"v.COD_EMPR:I:COD_EMPR", "v.COD_EMPL:I:COD_EMPL", "v.NOM_EMPL:S:Nombres",
                                            "v.FEC_INGR:D:FEC_INGR", "v.HOR_INGR:I:HOR_INGR",
                                            "v.ACT_USUA:S:ACT_USUA"}));
    // A hidden field ends up in the exclusion list itself, beside the names set by the caller.
    EXPECT_TRUE(engine.ExcluirCampos().contains("CAS_CONT"));
}

} // namespace
