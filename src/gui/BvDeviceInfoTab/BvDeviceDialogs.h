#pragma once
// The two dialogs of the device information tab: the device's names and its type.

#include <QCoreApplication>
#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

class SetDeviceNameDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(SetDeviceNameDialog)

public:
    SetDeviceNameDialog(const std::string& iKey, const std::optional<std::string>& iName,
                        const std::optional<std::string>& iLiveboxName, QWidget* iParent = nullptr);

    // The checked name (possibly empty), or null when its box is unchecked.
    std::optional<std::string> getName() const;
    std::optional<std::string> getLiveboxName() const;

    QCheckBox* _nameCheckBox;
    QLineEdit* _nameEdit;
    QCheckBox* _liveboxNameCheckBox;
    QLineEdit* _liveboxNameEdit;
    QString _currentName;
    QString _currentLiveboxName;
};

class SetDeviceTypeDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(SetDeviceTypeDialog)

public:
    SetDeviceTypeDialog(const std::string& iKey, const std::string& iTypeKey, QWidget* iParent = nullptr);

    // The key field's text exactly as typed or set.
    std::string getTypeKey() const;

    QComboBox* _typeNameCombo;
    QLineEdit* _typeKeyEdit;
    bool _ignoreSignal = false;
};
