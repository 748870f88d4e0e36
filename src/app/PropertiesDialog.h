#pragma once
// Our own properties window for a file: name, folder, size, type, modified, and what a person
// picks a profile by (duration, picture size and shape, frame rate, scan, each sound track with
// its codec, rate, channels and language). The media rows are read on a worker thread (the scan
// of a file whose header does not tell is found by looking at its pictures, which takes a
// moment) and filled in when they arrive; until then one row says they are being read. Not
// modal: it closes and frees itself. Main thread only.
#include <QDialog>

#include <string>

class QFormLayout;
class QLabel;

namespace pellucor::engine {
struct MediaFacts;
}

namespace pellucor::app {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the window for path, owned by parent.
    static PropertiesDialog* showFor(QWidget* parent, const std::string& path);

private:
    PropertiesDialog(QWidget* parent, const std::string& path);
    void showMedia(const engine::MediaFacts& facts);
    void showUnreadable(const QString& why);

    QFormLayout* form_ = nullptr;
    QLabel* pending_ = nullptr;  // "looking at the pictures ...", until the media rows arrive
};

}  // namespace pellucor::app
