#pragma once
// Labels and buttons that ask for room for a number of characters, as a text field of
// that width would, but give way (clipping their text) when the window is too narrow.
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/widgets/styles.h"

namespace orvane {

template <class Base>
class CharWidth : public Base {
public:
    CharWidth(int chars, const QString& text, QWidget* parent) : Base(text, parent), chars_(chars) {
        // Preferred, not Minimum: the request is a wish, the minimum is below.
        this->setSizePolicy(QSizePolicy::Preferred, this->sizePolicy().verticalPolicy());
    }

    QSize sizeHint() const override {
        const QSize natural = Base::sizeHint();
        return {std::max(natural.width(), char_width(this, chars_) + padding()), natural.height()};
    }
    // A label gives way down to four characters; a button down to its own text.
    QSize minimumSizeHint() const override {
        if constexpr (std::is_base_of_v<QLabel, Base>) {
            return {std::min(char_width(this, 4), sizeHint().width()), Base::minimumSizeHint().height()};
        } else {
            return Base::sizeHint();  // qualified: the text's own size, not the request
        }
    }

private:
    int padding() const { return std::is_base_of_v<QLabel, Base> ? 0 : 16; }
    int chars_;
};

using CharLabel = CharWidth<QLabel>;
using CharButton = CharWidth<QPushButton>;

}  // namespace orvane
