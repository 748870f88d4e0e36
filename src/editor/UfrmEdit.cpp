#include "editor/UfrmEdit.h"

#include "ui_UfrmEdit.h"

#include "editor/BuiltPage.h"
#include "editor/PageLists.h"
#include "editor/ProfilePage.h"
#include "editor/WidgetPageControls.h"
#include "lang/StringTable.h"
#include "lang/forms/ApplyLanguage.h"
#include "settings/cdSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QtDebug>

#include <algorithm>
#include <stdexcept>

namespace pellucor::editor {

namespace {

constexpr int kWmv92Codec = 1;
constexpr int kWidth = 446;
constexpr int kHeight = 514;

}  // namespace

TfrmEdit::TfrmEdit(TcdSettings& settings, int format, const std::function<void()>& applyProfilePreset,
                   const std::string& languageFile, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmEdit>()), settings_(settings), format_(format) {
    ui_->setupUi(this);
    // Each format's page is made from its rows, in the order of the formats.
    for (OutputFormat f : kOutputFormats) ui_->pgcedit->addWidget(BuildPage(f));
    // A fixed dialog frame: no resizing, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    // activated, not currentIndexChanged: the rules answer the user's choice only, never the
    // selections that opening makes.
    connect(&list(kWmvModeList), &QComboBox::activated, this, &TfrmEdit::cbbwmvmodeChange);
    connect(&list(kWmvAudioCodecList), &QComboBox::activated, this, &TfrmEdit::cbbaudioCodecChange);
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmEdit::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmEdit::btnCancelClick);

    FormCreate(languageFile, applyProfilePreset);
}

TfrmEdit::~TfrmEdit() = default;

QComboBox& TfrmEdit::list(std::string_view name) const {
    auto* found = findChild<QComboBox*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!found) throw std::logic_error("the profile editor has no list " + std::string(name));
    return *found;
}

void TfrmEdit::FormCreate(const std::string& languageFile, const std::function<void()>& applyProfilePreset) {
    lang::ApplyLanguage(this, languageFile);

    // The lists hold the values the settings store; each entry shows them in the language's
    // words and keeps the value itself beside them, which is what OK writes.
    const ValueWords words = ValueWordsOf(languageFile);
    for (std::string_view name : AllPageLists()) {
        auto* combo = findChild<QComboBox*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        if (!combo) continue;
        for (int i = 0; i < combo->count(); ++i) {
            const QString value = combo->itemText(i);
            combo->setItemData(i, value, kStoredValueRole);
            combo->setItemText(i, QString::fromStdString(ShownValue(value.toStdString(), words)));
        }
        // Words whose length the design could not know: the list takes its longest entry's width.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }

    // A new dialog shows no selection in any list; only the current page is filled later. This
    // comes after the language file, which may have re-filled a list.
    for (QComboBox* combo : findChildren<QComboBox*>()) combo->setCurrentIndex(-1);

    // The three WMV format lists stand in one cell of their grid, so they share one place; the
    // 9.2 list shows until the codec says otherwise.
    WidgetPageControls page(*this);
    ShowFormatListOf(page, kWmv92Codec);

    if (applyProfilePreset) applyProfilePreset();

    // The frame keeps its size, but never cuts a list or a label: it widens to what the widest
    // page needs in this language and font.
    setFixedSize(std::max(kWidth, sizeHint().width()), kHeight);
}

void TfrmEdit::ShowFormatPage(int page) {
    if (page < 0 || page >= ui_->pgcedit->count()) return;
    ui_->pgcedit->setCurrentIndex(page);
}

void TfrmEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !filled_) FormShow();
}

void TfrmEdit::FormShow() {
    filled_ = true;
    WidgetPageControls page(*this);
    if (const auto format = FormatAt(format_)) FillPage(*format, settings_, page);
    shownValues_ = PageValues();
}

QStringList TfrmEdit::PageValues() const {
    QStringList values;
    if (const QWidget* shown = ui_->pgcedit->currentWidget()) {
        for (const QObject* child : shown->findChildren<QObject*>()) {
            if (const auto* list = qobject_cast<const QComboBox*>(child)) values << list->currentText();
            if (const auto* field = qobject_cast<const QLineEdit*>(child)) values << field->text();
        }
    }
    return values;
}

void TfrmEdit::cbbwmvmodeChange() {
    WidgetPageControls page(*this);
    ApplyModeChange(page, settings_);
}

void TfrmEdit::cbbaudioCodecChange() {
    WidgetPageControls page(*this);
    ApplyAudioCodecChange(page);
}

void TfrmEdit::btnOKClick() {
    changedValues_ = PageValues() != shownValues_;
    WidgetPageControls page(*this);
    if (const auto format = FormatAt(format_)) WritePage(*format, page, settings_);
    accept();
}

void TfrmEdit::btnCancelClick() { reject(); }

int RunProfileEditor(QWidget* parent, int format, const std::function<void()>& applyProfilePreset,
                     bool* changedValues) {
    if (!AppSettings) {
        qWarning("profile editor opened before the settings exist");
        return QDialog::Rejected;
    }
    // The parent deletes its children when it goes first (the application quitting inside the
    // modal loop); QPointer knows, so the dialog is released exactly once either way.
    struct Release {
        QPointer<TfrmEdit> dialog;
        ~Release() { delete dialog.data(); }
    } owner{new TfrmEdit(*AppSettings, format, applyProfilePreset, lang::LanguageFile, parent)};

    owner.dialog->setWindowTitle(QString::fromStdString(EditCaption(format)));
    owner.dialog->ShowFormatPage(format);
    const int result = owner.dialog->exec();
    if (changedValues) *changedValues = owner.dialog && owner.dialog->ChangedValues();
    return result;
}

}  // namespace pellucor::editor
