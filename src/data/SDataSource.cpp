/*
 * Constructs the data source and leaves owner handling to db::DataSource.
 */
#include "SDataSource.h"

namespace data {

SDataSource::SDataSource(QObject *owner) : db::DataSource(owner) {}

} // namespace data
