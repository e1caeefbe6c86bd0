#pragma once
// OK and Cancel at the foot of a dialog whose entry box applies its rule when it is left: OK first
// leaves the box (`leaveBox`), so that a value typed and not yet left is taken as leaving would
// take it, then accepts.

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <functional>
#include <utility>

namespace ridgeline {

inline QDialogButtonBox* AddOkCancel(QDialog* dialog, QLayout* layout, std::function<void()> leaveBox) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, leave = std::move(leaveBox)] {
        leave();
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace ridgeline
