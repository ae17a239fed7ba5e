#include "report/printcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>

#include <algorithm>
#include <cmath>

namespace sluvara {

qreal AverageCharWidth(const QFont &font, QPaintDevice *device)
{
    // Letter frequencies per thousand, a to z, and the space.
    static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                         56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    static constexpr int kSpaceWeight = 166;
    const QFontMetricsF metrics(font, device);
    qreal sum = kSpaceWeight * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kWeights[i] * metrics.horizontalAdvance(QLatin1Char(char('a' + i)));
    return sum / 1000;
}

QString PageControl::failureDescription() const
{
    return QStringLiteral("The printer reported an error.");
}

PagedDevicePages::PagedDevicePages(QPagedPaintDevice &device, QString outputFileName)
    : m_device(device), m_outputFileName(std::move(outputFileName))
{
}

bool PagedDevicePages::newPage()
{
    return m_device.newPage();
}

QRectF PagedDevicePages::paperRect() const
{
    const QPageLayout layout = m_device.pageLayout();
    const int dpi = m_device.logicalDpiX();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    return QRectF(paper.translated(-printable.topLeft()));
}

QString PagedDevicePages::failureDescription() const
{
    if (m_outputFileName.isEmpty())
        return PageControl::failureDescription();
    // The PDF engine keeps its reason to itself; asking the file system
    // again gives the user something to act on. ReadWrite neither
    // truncates an existing file nor leaves a new one behind.
    const QString shown = QDir::toNativeSeparators(m_outputFileName);
    if (QFileInfo(m_outputFileName).isDir())
        return QStringLiteral("%1 is a folder.").arg(shown);
    QFile file(m_outputFileName);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("%1: %2").arg(shown, file.errorString());
    file.close();
    if (!existed)
        file.remove();
    return QStringLiteral("%1 could not be written.").arg(shown);
}

PrintCursor::PrintCursor(QPaintDevice &device, PageControl &pages) : m_device(device), m_pages(pages) {}

PrintCursor::~PrintCursor()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PrintCursor::begin()
{
    m_ok = m_painter.begin(&m_device);
    m_x = m_y = 0;
    m_inkOnPage = m_pageEnded = false;
    return m_ok;
}

void PrintCursor::setFont(const QString &family, qreal pointSize, bool italic)
{
    m_font = QFont(family);
    m_font.setPointSizeF(pointSize);
    m_font.setItalic(italic);
}

void PrintCursor::setFontSize(qreal pointSize)
{
    m_font.setPointSizeF(pointSize);
}

void PrintCursor::setItalic(bool italic)
{
    m_font.setItalic(italic);
}

qreal PrintCursor::columnWidth() const
{
    return AverageCharWidth(m_font, &m_device);
}

qreal PrintCursor::lineHeight() const
{
    return QFontMetricsF(m_font, &m_device).lineSpacing();
}

qreal PrintCursor::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(text);
}

qreal PrintCursor::pageWidth() const
{
    return m_pages.paperRect().width();
}

void PrintCursor::setX(qreal x)
{
    m_x = std::max<qreal>(0, x);
}

void PrintCursor::centre(const QString &text)
{
    setX(m_pages.paperRect().left() + (pageWidth() - textWidth(text)) / 2);
}

void PrintCursor::tab(int column)
{
    const qreal target = (std::max(column, 1) - 1) * columnWidth();
    // A tolerance so that a position reached by adding widths still counts
    // as being at the column rather than past it.
    if (m_x > target + 1e-6 * std::max<qreal>(1, target))
        endLine();
    m_x = target;
}

void PrintCursor::nextZone()
{
    const qreal zone = kZoneColumns * columnWidth();
    if (zone <= 0)
        return;
    const qreal zonesPassed = std::floor(m_x / zone + 1e-6);
    m_x = (zonesPassed + 1) * zone;
}

void PrintCursor::print(const QString &text)
{
    if (text.isEmpty() || !m_ok)
        return;
    startPage();
    if (!m_ok)
        return;
    const QFontMetricsF metrics(m_font, &m_device);
    m_painter.setFont(m_font);
    m_painter.drawText(QPointF(m_x, m_y + metrics.ascent()), text);
    m_inkOnPage = true;
    m_x += metrics.horizontalAdvance(text);
}

void PrintCursor::endLine()
{
    m_x = 0;
    m_y += lineHeight();
}

void PrintCursor::endPage()
{
    m_x = m_y = 0;
    if (m_inkOnPage)
        m_pageEnded = true;
}

bool PrintCursor::endDocument()
{
    // An ended last page is simply not started: no empty page at the end.
    m_pageEnded = false;
    if (m_painter.isActive() && !m_painter.end())
        m_ok = false;
    return m_ok;
}

bool PrintCursor::fits() const
{
    return m_y == 0 || m_y + lineHeight() <= m_device.height();
}

// Called before drawing, so a page is only started when something goes on it.
void PrintCursor::startPage()
{
    if (!m_pageEnded && fits())
        return;
    if (!m_pageEnded)
        m_y = 0;  // the line continues at the top of the next page
    m_pageEnded = false;
    m_inkOnPage = false;
    if (!m_pages.newPage())
        fail();
}

void PrintCursor::fail()
{
    m_ok = false;
}

}  // namespace sluvara
