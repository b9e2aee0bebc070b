#pragma once
// The persistent "not saved" mark: hidden while every save went through, shown in the
// window's status area until the failing file is saved again.
#include <QLabel>
#include <string>

#include "core/observable.h"

namespace orvane {

QLabel* make_save_warning(QWidget* parent, const Observable<std::string>& warning);

}  // namespace orvane
