/*
 * Fills an in-memory dataset with six contracts and points a data source at it, ready for controls
 * to bind to. The first two rows carry the special cases: outer blanks, an apostrophe, a null date
 * and a differing code. The constructor ends on the first record, which is where tests begin.
 */
#pragma once
// A small dataset of employee contracts for the field component tests.
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"

#include <memory>

struct Employees {
    Employees()
    {
        data.setObjectName(QStringLiteral("CdsEmpleados"));
        db::FieldDefs &defs = data.FieldDefs();
        defs.Add(QStringLiteral("COD_EMPR"), db::ftSmallint);
        defs.Add(QStringLiteral("COD_EMPL"), db::ftFloat);
        defs.Add(QStringLiteral("NRO_CONT"), db::ftString, 12);
        defs.Add(QStringLiteral("NOM_EMPL"), db::ftString, 40);
        defs.Add(QStringLiteral("FEC_ACAR"), db::ftDate);
        defs.Add(QStringLiteral("PRI_NOTA"), db::ftString, 1);
        data.CreateDataSet();
        // Values follow the order of the Add() calls, so "A" lands in PRI_NOTA.
        data.AppendRecord({3, 40123456.0, "000000000012", " Peña O'Brien ", rtl::DateTime::encode(2024, 3, 15), "A"});
        data.AppendRecord({3, 40999888.0, "000000000013", "Quispe", rtl::Variant::null(), "X"});
        // For i = 2 this gives 41000002, "000000000022" (22 padded to twelve digits) and "Empleado
        // 2".
        for (int i = 0; i < 4; ++i)
            data.AppendRecord({4, 41000000.0 + i, QStringLiteral("%1").arg(20 + i, 12, 10, QLatin1Char('0')),
                               QStringLiteral("Empleado %1").arg(i), rtl::Variant::null(), "M"});
        data.First();
        source.setDataSet(&data);
    }

    db::Field &field(const char *name) { return *data.FieldByName(QLatin1String(name)); }

    // Declared before source, so the dataset outlives the source that points to it.
    db::ClientDataSet data;
    db::DataSource source;
};
