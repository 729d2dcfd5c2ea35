/*
 * Two modal dialogs that the device information tab opens: one edits a device's local name and
 * router name, each behind an on/off box; the other picks a device type from the models' type
 * table. Each constructor builds its widgets as children of the dialog. The tab then calls exec
 * and reads the getters only after acceptance. In the type dialog a chooser and a free key field
 * are kept in step in both directions, and icons that reach the icon cache later are filled into
 * the chooser as they arrive.
 */
#include "gui/BvDeviceInfoTab/BvDeviceDialogs.h"

#include "core/BvConfig/BvModels.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "gui/BvTools/BvTranslate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// OK is the default button, so Enter accepts. The two buttons end exec with accept or reject,
// which is what callers test. The row is returned unparented, for the caller to add to its layout.
QHBoxLayout* OkCancelRow(QDialog* iDialog)
{
    auto* aOk = new QPushButton(QCoreApplication::translate("BvDeviceDialogs", "OK"), iDialog);
    aOk->setDefault(true);
    QObject::connect(aOk, &QPushButton::clicked, iDialog, &QDialog::accept);
    auto* aCancel = new QPushButton(QCoreApplication::translate("BvDeviceDialogs", "Cancel"), iDialog);
    QObject::connect(aCancel, &QPushButton::clicked, iDialog, &QDialog::reject);
    auto* aRow = new QHBoxLayout();
    aRow->setSpacing(10);
    aRow->setAlignment(Qt::AlignRight);
    aRow->addWidget(aOk, 1, Qt::AlignRight);
    aRow->addWidget(aCancel, 0, Qt::AlignRight);
    return aRow;
}

QString ToQ(const std::string& iText)
{
    return QString::fromStdString(iText);
}

// A name box: checked with the name, or unchecked with its field disabled and empty.
void SetUpName(QCheckBox* iBox, QLineEdit* iEdit, const std::optional<std::string>& iName, QString& oRemembered)
{
    // The remembered text is the name the dialog opened with. It is never updated from typing, so
    // unchecking and rechecking brings back the original name and drops any edits. oRemembered is
    // captured by reference, so it must live as long as the dialog; the dialog passes its own
    // members.
    oRemembered = iName ? ToQ(*iName) : QString();
    iBox->setChecked(iName.has_value());
    iEdit->setText(oRemembered);
    iEdit->setEnabled(iName.has_value());
    // Only clicked is connected, and clicked fires only on user clicks, so the setChecked above
    // does not run this handler.
    QObject::connect(iBox, &QCheckBox::clicked, iEdit, [iEdit, &oRemembered](bool iChecked) {
        iEdit->setEnabled(iChecked);
        iEdit->setText(iChecked ? oRemembered : QString());
    });
}
}

SetDeviceNameDialog::SetDeviceNameDialog(const std::string& iKey, const std::optional<std::string>& iName,
                                         const std::optional<std::string>& iLiveboxName, QWidget* iParent)
    : QDialog(iParent)
{
    resize(350, 150);
    auto* aLabel = new QLabel(tr("Names for %1 device:").arg(ToQ(iKey)), this);
    _nameCheckBox = new QCheckBox(tr("Monitor Name"), this);
    _nameEdit = new QLineEdit(this);
    _liveboxNameCheckBox = new QCheckBox(tr("Livebox Name"), this);
    _liveboxNameEdit = new QLineEdit(this);
    auto* aGrid = new QGridLayout();
    aGrid->setSpacing(10);
    aGrid->addWidget(_nameCheckBox, 0, 0);
    aGrid->addWidget(_nameEdit, 0, 1);
    aGrid->addWidget(_liveboxNameCheckBox, 1, 0);
    aGrid->addWidget(_liveboxNameEdit, 1, 1);
    SetUpName(_nameCheckBox, _nameEdit, iName, _currentName);
    SetUpName(_liveboxNameCheckBox, _liveboxNameEdit, iLiveboxName, _currentLiveboxName);

    auto* aLayout = new QVBoxLayout(this);
    aLayout->addWidget(aLabel, 0);
    aLayout->addLayout(aGrid, 0);
    aLayout->addLayout(OkCancelRow(this), 1);
    setWindowTitle(tr("Assign device names"));
    setModal(true);
}

std::optional<std::string> SetDeviceNameDialog::getName() const
{
    // A checked box with an empty field gives an empty string, not nullopt.
    return _nameCheckBox->isChecked() ? std::optional(_nameEdit->text().toStdString()) : std::nullopt;
}

std::optional<std::string> SetDeviceNameDialog::getLiveboxName() const
{
    return _liveboxNameCheckBox->isChecked() ? std::optional(_liveboxNameEdit->text().toStdString()) : std::nullopt;
}

SetDeviceTypeDialog::SetDeviceTypeDialog(const std::string& iKey, const std::string& iTypeKey, QWidget* iParent)
    : QDialog(iParent)
{
    resize(320, 170);
    auto* aLabel = new QLabel(tr("Type for %1 device:").arg(ToQ(iKey)), this);
    _typeNameCombo = new QComboBox(this);
    _typeNameCombo->setIconSize(QSize(45, 45));
    // Each chooser row's index equals its index in DEVICE_TYPES. The icon handler and both key
    // handlers rely on this.
    for (std::size_t aIndex = 0; aIndex < DEVICE_TYPES.size(); ++aIndex)
    {
        const QString aName = DeviceTypeDisplayName(DEVICE_TYPES[aIndex].Name);
        if (const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(aIndex))
            _typeNameCombo->addItem(QIcon(*aIcon), aName);
        else
            _typeNameCombo->addItem(aName);
    }
    // Icons still on their way from the router show as they arrive.
    QObject::connect(&BvDeviceIcons::instance(), &BvDeviceIcons::iconArrived, this, [this](int iTypeIndex) {
        // The signal carries a type index, which is also the chooser row. The count check guards
        // rows the chooser lacks.
        const QPixmap* aIcon = BvDeviceIcons::cachedDeviceIcon(static_cast<std::size_t>(iTypeIndex));
        if (aIcon && !aIcon->isNull() && iTypeIndex < _typeNameCombo->count())
            _typeNameCombo->setItemIcon(iTypeIndex, QIcon(*aIcon));
    });
    _typeKeyEdit = new QLineEdit(this);
    QObject::connect(_typeNameCombo, &QComboBox::activated, this, [this](int iIndex) {
        // The flag breaks the loop in which setting the key text fires textChanged, which would
        // set the chooser's row again. activated fires only on a user's choice, not on
        // setCurrentIndex.
        if (_ignoreSignal || iIndex < 0 || static_cast<std::size_t>(iIndex) >= DEVICE_TYPES.size())
            return;
        _ignoreSignal = true;
        _typeKeyEdit->setText(QString::fromUtf8(DEVICE_TYPES[iIndex].Key.data(),
                                                static_cast<qsizetype>(DEVICE_TYPES[iIndex].Key.size())));
        _ignoreSignal = false;
    });
    QObject::connect(_typeKeyEdit, &QLineEdit::textChanged, this, [this](const QString& iText) {
        if (_ignoreSignal)
            return;
        _ignoreSignal = true;
        // A key the table lacks, for example a typed "xyz", puts the chooser on row 0 while the
        // field keeps "xyz".
        const std::string aKey = iText.toStdString();
        int aRow = 0;
        for (std::size_t aIndex = 0; aIndex < DEVICE_TYPES.size(); ++aIndex)
            if (DEVICE_TYPES[aIndex].Key == aKey)
            {
                aRow = static_cast<int>(aIndex);
                break;
            }
        _typeNameCombo->setCurrentIndex(aRow);
        _ignoreSignal = false;
    });
    // Setting the text fires textChanged, which selects the row whose key matches.
    _typeKeyEdit->setText(ToQ(iTypeKey));
    // An empty current key sets no text, so the chooser is placed by hand.
    if (iTypeKey.empty())
        _typeNameCombo->setCurrentIndex(0);

    auto* aLayout = new QVBoxLayout(this);
    aLayout->addWidget(aLabel, 0);
    aLayout->addWidget(_typeNameCombo, 0);
    aLayout->addWidget(_typeKeyEdit, 0);
    aLayout->addLayout(OkCancelRow(this), 1);
    setWindowTitle(tr("Assign a device type"));
    setModal(true);
}

// The result is the field's text, not the chooser's key, so a key the table lacks is returned as
// typed.
std::string SetDeviceTypeDialog::getTypeKey() const
{
    return _typeKeyEdit->text().toStdString();
}
