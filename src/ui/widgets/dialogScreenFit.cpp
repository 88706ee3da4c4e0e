#include "ui/widgets/dialogScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

// Before a window manager has framed the dialog its frame is unknown: allow for a
// title bar and borders of the usual size, so the bottom edge stays on screen too.
QSize frameOf(const QDialog& dialog) {
    const QSize known = dialog.frameGeometry().size() - dialog.geometry().size();
    if (known.width() > 0 || known.height() > 0 ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return known;
    return {8, 4 + dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog) + 8};
}

} // namespace

int titleBarWidth(const QWidget& window, const QString& title) {
    // Title bars usually set their text bold, a little larger than the dialogs' own.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + 1);
    else
        font.setPointSizeF(font.pointSizeF() + 1);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // An icon on the left, up to three buttons on the right, and margins.
    return QFontMetrics(font).horizontalAdvance(title) + 4 * std::max(bar, 20) + 16;
}

void fitDialogToScreen(QDialog& dialog) {
    QScreen* screen = dialog.screen();
    if (!screen)
        return;
    fitDialogToRoom(dialog, screen->availableGeometry().size() - frameOf(dialog));
}

void fitDialogToRoom(QDialog& dialog, QSize room) {
    // A dialog with a layout sizes itself: it is only kept within the room.
    if (dialog.layout()) {
        dialog.setMaximumSize(room);
        return;
    }
    if (!dialog.findChild<QScrollArea*>(QStringLiteral("dialogScroller"),
                                        Qt::FindDirectChildrenOnly)) {
        const int forTitle = std::min(titleBarWidth(dialog, dialog.windowTitle()), room.width());
        if (dialog.width() < forTitle)
            dialog.setFixedWidth(forTitle);
    }
    auto* scroller = dialog.findChild<QScrollArea*>(QStringLiteral("dialogScroller"),
                                                    Qt::FindDirectChildrenOnly);
    const QSize content = scroller ? scroller->widget()->size() : dialog.size();
    if (!scroller && content.width() <= room.width() && content.height() <= room.height())
        return;

    if (!scroller) {
        auto* inner = new QWidget;
        inner->setObjectName(QStringLiteral("dialogContent"));
        for (QWidget* c : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isWindow())
                continue;
            const bool hidden = c->isHidden();
            const QRect place = c->geometry();
            c->setParent(inner);
            c->setGeometry(place);
            c->setVisible(!hidden);
        }
        inner->setFixedSize(content);
        scroller = new QScrollArea(&dialog);
        scroller->setObjectName(QStringLiteral("dialogScroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(false);
        scroller->setWidget(inner);
        scroller->show();
    }
    // Room for a scroll bar where the other direction scrolls.
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    QSize size = content;
    if (content.height() > room.height())
        size.rwidth() += bar;
    if (content.width() > room.width())
        size.rheight() += bar;
    size = size.boundedTo(room);
    dialog.setFixedSize(size);
    scroller->setGeometry(0, 0, size.width(), size.height());
}
