#pragma once
// The Pravel logo in the top corner of the report and merge windows.
class QLabel;
class QWidget;

namespace reports {

QLabel *pravelLogo(QWidget *parent);

} // namespace reports
