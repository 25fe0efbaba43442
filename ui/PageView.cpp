#include "ui/PageView.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "ui/TextCodec.h"

#include <QScrollBar>

namespace ui {

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
}

void PageView::showFile(const std::string& path) {
    const QUrl url = QUrl::fromLocalFile(pathToQt(path));
    // The page shown already is not read again (the browser would not either),
    // only scrolled back to its top.
    if (url == source()) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        return;
    }
    setSource(url, QTextDocument::HtmlResource);
}

QVariant PageView::loadResource(int type, const QUrl& name) {
    if (!name.isLocalFile()) return {};
    std::string bytes;
    try {
        bytes = base::readChosenFile(base::resolveName(pathFromQt(name.toLocalFile())));
    } catch (const base::PlatformError&) {
        return {};
    }
    // The pages are Windows-1251 text; the one decoder reads them.
    if (type == QTextDocument::HtmlResource) return toQt(bytes);
    return QByteArray::fromStdString(bytes);
}

} // namespace ui
