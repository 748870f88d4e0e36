#pragma once
// The profile editor: the modal dialog in which the user sees and changes the custom profile of
// one output format, the per-format properties of the settings.
//
// The dialog shows one page of pgcedit, the current output format's, filled from the settings
// when it is shown. OK writes that page back into the settings in a fixed order; Cancel, Esc and
// the close button write nothing, except that a WMV mode change has already been stored when it
// was made. The rules themselves live in ProfilePage; this form reads and writes widgets only.
//
// Opening: the main window calls RunProfileEditor from its actEdit handler, which builds a new
// dialog for each opening and releases it afterwards. Main thread only.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QComboBox;

namespace Ui {
class frmEdit;
}

namespace pellucor {
class TcdSettings;
}

namespace pellucor::editor {

class TfrmEdit : public QDialog {
    Q_OBJECT

public:
    // Builds the dialog, a page per output format made from the format's rows (BuiltPage), for
    // output format `format` (its OutputFormat index) and runs
    // FormCreate: the language file at languageFile is applied to the form (section "frmEdit"),
    // the three WMV audio format lists share one place with the 9.2 list showing, and
    // applyProfilePreset is called, which writes the preset that the main window's profile list
    // of the format shows into settings (its custom entry writes nothing). settings must outlive
    // the dialog; applyProfilePreset may be empty.
    TfrmEdit(TcdSettings& settings, int format, const std::function<void()>& applyProfilePreset,
             const std::string& languageFile, QWidget* parent = nullptr);
    ~TfrmEdit() override;

    // Makes the page of a format (an OutputFormat index) the one shown; there are no tabs to reach the others.
    // Any other number changes nothing.
    void ShowFormatPage(int page);
    // Whether OK closed the dialog with a value of the page other than the one it showed.
    bool ChangedValues() const { return changedValues_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const std::string& languageFile, const std::function<void()>& applyProfilePreset);
    // Fills the current format's page from the settings, the first time the dialog is shown.
    void FormShow();
    void cbbwmvmodeChange();
    void cbbaudioCodecChange();
    void btnOKClick();
    void btnCancelClick();
    // The texts of the current page's lists and fields, in child order.
    QStringList PageValues() const;
    // A list of the pages by object name; one the rows name and the pages lack is a fault of
    // the row table.
    QComboBox& list(std::string_view name) const;

    std::unique_ptr<Ui::frmEdit> ui_;
    TcdSettings& settings_;
    int format_;
    bool filled_ = false;
    QStringList shownValues_;  // PageValues() as the page was filled
    bool changedValues_ = false;
};

// The entry point of the main window's actEdit: builds a new TfrmEdit over parent for format,
// with the global settings (AppSettings) and language file (lang::LanguageFile); sets the
// caption ("Edit WMV Profiles" ...) and the page; shows it modally, centred over parent; and
// releases it when it has closed, also when something in between throws. applyProfilePreset is
// the main window's ApplyProfilePreset. Returns the dialog's result (QDialog::Accepted after
// OK). changedValues, when given, tells whether OK kept a value other than the page showed: the
// values are then the custom profile's.
int RunProfileEditor(QWidget* parent, int format, const std::function<void()>& applyProfilePreset,
                     bool* changedValues = nullptr);

}  // namespace pellucor::editor
