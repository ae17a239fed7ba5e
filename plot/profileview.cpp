#include "plot/profileview.h"

#include "widgets/units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace sluvara {

namespace {

QString Fixed2(double value)
{
    // Table numbers are "0.00"; "-0.00" would only be rounding noise.
    if (std::abs(value) < 0.005)
        value = 0;
    return QString::number(value, 'f', 2);
}

struct Axis {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
};

// Round ticks (1, 2, 2.5 or 5 times a power of ten), about five of them.
Axis NiceAxis(double low, double high)
{
    if (!(high > low)) {
        const double pad = std::max(std::abs(low) * 0.1, 1.0);
        low -= pad;
        high += pad;
    }
    const double raw = (high - low) / 7;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (double mantissa : {1.0, 2.0, 2.5, 5.0})
        if (raw <= mantissa * power * 1.0000001) {
            step = mantissa * power;
            break;
        }
    Axis axis;
    if (!std::isfinite(step) || step <= 0)
        return axis;
    axis.step = step;
    axis.low = std::floor(low / step + 1e-9) * step;
    axis.high = std::ceil(high / step - 1e-9) * step;
    int decimals = static_cast<int>(std::max(0.0, -std::floor(std::log10(step) + 1e-9)));
    if (std::abs(step / std::pow(10.0, -decimals) - 2.5) < 1e-6)
        ++decimals;
    axis.decimals = std::min(decimals, 6);
    return axis;
}

// The tick values from `from` up to `to`, counted rather than summed, so that
// a step below the values' precision cannot loop for ever.
std::vector<double> Ticks(double from, double to, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to))
        return ticks;
    const double count = std::floor((to - from) / step + 1e-6);
    for (int i = 0; i <= std::min(count, 100.0); ++i)
        ticks.push_back(from + i * step);
    return ticks;
}

bool IsDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

struct Colours {
    QColor background, text, grid, bed, ground, water, waterFill, energy, normal, critical, crown;
};

Colours ColoursFor(const QPalette &palette)
{
    Colours c;
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.grid = c.text;
    c.grid.setAlpha(45);
    const bool dark = IsDark(palette);
    c.bed = dark ? QColor(0xd2, 0xa2, 0x7a) : QColor(0x7a, 0x4a, 0x25);
    c.ground = c.bed;
    c.ground.setAlpha(dark ? 90 : 70);
    c.water = dark ? QColor(0x5a, 0xa7, 0xff) : QColor(0x1f, 0x5f, 0xc8);
    c.waterFill = c.water;
    c.waterFill.setAlpha(dark ? 70 : 45);
    c.energy = dark ? QColor(0xff, 0x80, 0x70) : QColor(0xc8, 0x20, 0x20);
    c.normal = dark ? QColor(0x80, 0xe0, 0x80) : QColor(0x1a, 0x80, 0x1a);
    c.critical = dark ? QColor(0xd0, 0xa8, 0xff) : QColor(0x80, 0x30, 0xb0);
    c.crown = dark ? QColor(0xc0, 0xc0, 0xc0) : QColor(0x50, 0x50, 0x50);
    return c;
}

QPen Pen(const QColor &colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

constexpr double kLegendSample = 24;
constexpr double kLegendGap = 16;

// The legend's entries in rows that fit `width`: the entries' indexes.
std::vector<std::vector<int>> LegendRows(const QStringList &names, const QFontMetricsF &metrics, double width)
{
    std::vector<std::vector<int>> rows(1);
    double used = 0;
    for (int i = 0; i < names.size(); ++i) {
        const double entry = kLegendSample + 6 + metrics.horizontalAdvance(names[i]) + kLegendGap;
        if (!rows.back().empty() && used + entry > width) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += entry;
    }
    return rows;
}

}  // namespace

// Where the plot area lies in a canvas and how values map onto it.
struct ProfileView::Frame {
    QRectF canvas;
    QRectF area;
    Axis x, y;
    double titleHeight = 0;
    double lineHeight = 0;

    double px(double distance) const
    {
        return area.left() + (distance - x.low) / (x.high - x.low) * area.width();
    }
    double py(double elevation) const
    {
        return area.bottom() - (elevation - y.low) / (y.high - y.low) * area.height();
    }
};

ProfileView::ProfileView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProfileView::setProfile(const LongitudinalProfile &profile)
{
    m_profile = profile;
    m_hover = -1;
    update();
}

QString ProfileView::bottomTitle() const
{
    return QStringLiteral("Distance from the control section, ") +
           UnitSymbol(Quantity::Length, m_profile.units);
}

QString ProfileView::leftTitle() const
{
    return QStringLiteral("Elevation, ") + UnitSymbol(Quantity::Length, m_profile.units);
}

QStringList ProfileView::legend() const
{
    QStringList names{QStringLiteral("Water surface"), QStringLiteral("Energy grade line"),
                      QStringLiteral("Channel bed")};
    if (m_profile.normalDepth)
        names << QStringLiteral("Normal depth");
    if (m_profile.criticalDepth)
        names << QStringLiteral("Critical depth");
    if (m_profile.crownHeight)
        names << QStringLiteral("Crown");
    if (m_profile.jump)
        names << QStringLiteral("Hydraulic jump");
    return names;
}

QStringList ProfileView::stationValues(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_profile.stations.size()))
        return {};
    const LongitudinalStation &s = m_profile.stations[static_cast<std::size_t>(i)];
    const QString unit = QLatin1Char(' ') + UnitSymbol(Quantity::Length, m_profile.units);
    const double bed = m_profile.bedAt(s.distance);
    return {QStringLiteral("Distance ") + Fixed2(s.distance) + unit,
            QStringLiteral("Depth ") + Fixed2(s.depth) + unit,
            QStringLiteral("Water surface ") + Fixed2(bed + s.depth) + unit,
            QStringLiteral("Energy grade ") + Fixed2(bed + s.energy) + unit,
            QStringLiteral("Bed ") + Fixed2(bed) + unit};
}

QString ProfileView::hoverText() const
{
    return stationValues(m_hover).join(QLatin1Char('\n'));
}

ProfileView::Frame ProfileView::frameFor(const QRectF &canvas) const
{
    const LongitudinalProfile &p = m_profile;
    Frame f;
    f.canvas = canvas;
    const QFontMetricsF metrics(font());
    f.lineHeight = metrics.height();
    f.titleHeight = f.lineHeight * 1.25;

    double xLow = 0, xHigh = 1;
    if (!p.stations.empty()) {
        const auto [lo, hi] =
            std::minmax_element(p.stations.begin(), p.stations.end(),
                                [](const auto &a, const auto &b) { return a.distance < b.distance; });
        xLow = std::min(0.0, lo->distance);
        xHigh = hi->distance;
    }
    f.x = NiceAxis(xLow, xHigh);
    // The distance axis ends where the channel does, not at the next tick.
    if (xHigh > xLow) {
        f.x.low = xLow;
        f.x.high = xHigh;
    }

    double yLow = std::numeric_limits<double>::max();
    double yHigh = std::numeric_limits<double>::lowest();
    auto take = [&](double value) {
        if (std::isfinite(value)) {
            yLow = std::min(yLow, value);
            yHigh = std::max(yHigh, value);
        }
    };
    for (double distance : {f.x.low, f.x.high}) {
        const double bed = p.bedAt(distance);
        take(bed);
        for (const auto &depth : {p.normalDepth, p.criticalDepth, p.crownHeight})
            if (depth)
                take(bed + *depth);
    }
    for (const auto &s : p.stations) {
        const double bed = p.bedAt(s.distance);
        take(bed + s.depth);
        take(bed + s.energy);
    }
    if (yLow > yHigh)
        yLow = 0, yHigh = 1;
    const double pad = (yHigh - yLow) * 0.03;
    f.y = NiceAxis(yLow - pad, yHigh + pad);

    double labelWidth = 0;
    for (double v : Ticks(f.y.low, f.y.high, f.y.step))
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::number(v, 'f', f.y.decimals)));
    const double left = canvas.left() + f.lineHeight * 1.6 + labelWidth + 6;
    const double top = canvas.top() + f.titleHeight * 1.6 + f.lineHeight;
    const double right = canvas.right() - metrics.horizontalAdvance(QStringLiteral("00000")) / 2 - 8;
    const auto legendRows = LegendRows(legend(), metrics, canvas.width() - 20);
    const double bottom =
        canvas.bottom() - f.lineHeight * (3.0 + 1.3 * static_cast<double>(legendRows.size()));
    f.area = QRectF(QPointF(left, top), QPointF(std::max(right, left + 10), std::max(bottom, top + 10)));
    return f;
}

int ProfileView::stationAt(const QPointF &position) const
{
    if (m_profile.stations.empty())
        return -1;
    const Frame f = frameFor(QRectF(rect()));
    if (!f.area.adjusted(-6, -6, 6, 6).contains(position))
        return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < m_profile.stations.size(); ++i) {
        const double d = std::abs(f.px(m_profile.stations[i].distance) - position.x());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void ProfileView::draw(QPainter &painter, const QRectF &canvas, int hover) const
{
    const LongitudinalProfile &p = m_profile;
    const Colours c = ColoursFor(palette());
    const Frame f = frameFor(canvas);
    const QRectF &area = f.area;
    const QFontMetricsF metrics(font());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(canvas, c.background);
    painter.setFont(font());

    // Title: the channel name.
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    painter.setFont(titleFont);
    painter.setPen(c.text);
    painter.drawText(
        QRectF(canvas.left(), canvas.top() + f.lineHeight * 0.4, canvas.width(), f.titleHeight * 1.2),
        Qt::AlignCenter, QString::fromStdString(p.channelName));
    painter.setFont(font());

    // Grid and ticks.
    painter.setPen(Pen(c.grid, 1));
    for (double v : Ticks(f.y.low, f.y.high, f.y.step)) {
        const double y = f.py(v);
        painter.setPen(Pen(c.grid, 1));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(c.text);
        painter.drawText(
            QRectF(canvas.left(), y - f.lineHeight / 2, area.left() - canvas.left() - 5, f.lineHeight),
            Qt::AlignRight | Qt::AlignVCenter,
            QString::number(std::abs(v) < f.y.step / 1e6 ? 0.0 : v, 'f', f.y.decimals));
    }
    const Axis xTicks = NiceAxis(f.x.low, f.x.high);
    for (double v : Ticks(xTicks.low, f.x.high, xTicks.step)) {
        if (v < f.x.low - xTicks.step / 1e6)
            continue;
        const double x = f.px(v);
        painter.setPen(Pen(c.grid, 1));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(c.text);
        painter.drawText(QRectF(x - 50, area.bottom() + 3, 100, f.lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(v, 'f', xTicks.decimals));
    }
    painter.setPen(Pen(c.text, 1));
    painter.drawRect(area);

    // Axis titles.
    painter.drawText(QRectF(area.left(), area.bottom() + f.lineHeight + 5, area.width(), f.lineHeight),
                     Qt::AlignCenter, bottomTitle());
    painter.save();
    painter.translate(canvas.left() + f.lineHeight * 0.3, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-area.height() / 2, 0, area.height(), f.lineHeight), Qt::AlignCenter,
                     leftTitle());
    painter.restore();

    painter.setClipRect(area);
    const double x0 = f.x.low;
    const double x1 = f.x.high;
    auto along = [&](double offset) {
        return std::pair{QPointF(f.px(x0), f.py(p.bedAt(x0) + offset)),
                         QPointF(f.px(x1), f.py(p.bedAt(x1) + offset))};
    };

    // The ground under the bed.
    {
        const auto [a, b] = along(0);
        QPolygonF ground{a, b, QPointF(b.x(), area.bottom() + 1), QPointF(a.x(), area.bottom() + 1)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.ground);
        painter.drawPolygon(ground);
        painter.setBrush(QBrush(c.bed, Qt::BDiagPattern));
        painter.drawPolygon(ground);
    }

    // The water between the bed and the surface.
    QPolygonF surface;
    QPolygonF energy;
    for (const auto &s : p.stations) {
        const double bed = p.bedAt(s.distance);
        surface << QPointF(f.px(s.distance), f.py(bed + s.depth));
        energy << QPointF(f.px(s.distance), f.py(bed + s.energy));
    }
    if (surface.size() > 1) {
        QPolygonF water = surface;
        for (auto it = p.stations.rbegin(); it != p.stations.rend(); ++it)
            water << QPointF(f.px(it->distance), f.py(p.bedAt(it->distance)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.waterFill);
        painter.drawPolygon(water);
    }
    painter.setBrush(Qt::NoBrush);

    if (p.crownHeight) {
        const auto [a, b] = along(*p.crownHeight);
        painter.setPen(Pen(c.crown, 2));
        painter.drawLine(a, b);
    }
    if (p.normalDepth) {
        const auto [a, b] = along(*p.normalDepth);
        painter.setPen(Pen(c.normal, 1.5, Qt::DashDotLine));
        painter.drawLine(a, b);
    }
    if (p.criticalDepth) {
        const auto [a, b] = along(*p.criticalDepth);
        painter.setPen(Pen(c.critical, 1.5, Qt::DotLine));
        painter.drawLine(a, b);
    }
    {
        const auto [a, b] = along(0);
        painter.setPen(Pen(c.bed, 2.5));
        painter.drawLine(a, b);
    }
    painter.setPen(Pen(c.energy, 1.5, Qt::DashLine));
    painter.drawPolyline(energy);
    painter.setPen(Pen(c.water, 2.2));
    painter.drawPolyline(surface);
    painter.setBrush(c.background);
    painter.setPen(Pen(c.water, 1.2));
    for (const QPointF &point : surface)
        painter.drawEllipse(point, 2.6, 2.6);

    // A jump: the step from the depth before it to the sequent depth, where it stands.
    if (p.jump) {
        const double bed = p.bedAt(p.jump->distance);
        const double x = f.px(p.jump->distance);
        const QPointF low(x, f.py(bed + p.jump->upstreamDepth));
        const QPointF high(x, f.py(bed + p.jump->sequentDepth));
        painter.setPen(Pen(c.critical, 3));
        painter.drawLine(low, high);
        painter.setPen(c.text);
        painter.drawText(QRectF(x - 60, high.y() - f.lineHeight - 3, 120, f.lineHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Jump"));
    }

    // The direction of flow, in the water near the middle of the channel.
    if (!p.stations.empty()) {
        const double middle = (x0 + x1) / 2;
        const double bed = f.py(p.bedAt(middle));
        double top = bed - 20;
        if (surface.size() > 1) {
            // The surface at the middle, between the stations around it.
            for (std::size_t i = 1; i < p.stations.size(); ++i) {
                const auto &a = p.stations[i - 1];
                const auto &b = p.stations[i];
                if ((a.distance - middle) * (b.distance - middle) <= 0 && b.distance != a.distance) {
                    const double t = (middle - a.distance) / (b.distance - a.distance);
                    top = f.py(p.bedAt(middle) + a.depth + t * (b.depth - a.depth));
                    break;
                }
            }
        }
        const double y = (bed - top) > 2.2 * f.lineHeight ? (bed + top) / 2 : top - f.lineHeight;
        const double half = std::min(40.0, area.width() / 8);
        const double cx = f.px(middle);
        const double dir = p.flowsWithDistance() ? 1 : -1;
        const QPointF tail(cx - dir * half, y);
        const QPointF head(cx + dir * half, y);
        painter.setPen(Pen(c.water, 2));
        painter.drawLine(tail, head);
        painter.setBrush(c.water);
        painter.drawPolygon(
            QPolygonF{head, QPointF(head.x() - dir * 9, y - 5), QPointF(head.x() - dir * 9, y + 5)});
        painter.setPen(c.text);
        painter.drawText(QRectF(cx - 60, y - f.lineHeight - 3, 120, f.lineHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Flow"));
    }

    // The station under the mouse and its values.
    if (hover >= 0 && hover < static_cast<int>(p.stations.size())) {
        const auto &s = p.stations[static_cast<std::size_t>(hover)];
        const double x = f.px(s.distance);
        QColor line = c.text;
        line.setAlpha(120);
        painter.setPen(Pen(line, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(Pen(c.water, 2));
        painter.setBrush(c.water);
        painter.drawEllipse(QPointF(x, f.py(p.bedAt(s.distance) + s.depth)), 4, 4);

        const QStringList lines = stationValues(hover);
        double width = 0;
        for (const QString &text : lines)
            width = std::max(width, metrics.horizontalAdvance(text));
        const QSizeF box(width + 12, lines.size() * f.lineHeight + 8);
        double left = x + 10;
        if (left + box.width() > area.right())
            left = x - 10 - box.width();
        const QRectF boxRect(QPointF(std::max(area.left() + 2, left), area.top() + 6), box);
        QColor fill = c.background;
        fill.setAlpha(235);
        painter.setBrush(fill);
        painter.setPen(Pen(c.text, 1));
        painter.drawRect(boxRect);
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(
                QRectF(boxRect.left() + 6, boxRect.top() + 4 + i * f.lineHeight, width + 2, f.lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    painter.setClipping(false);

    // Legend under the axis title.
    struct Entry {
        QString name;
        QPen pen;
    };
    std::vector<Entry> entries{{QStringLiteral("Water surface"), Pen(c.water, 2.2)},
                               {QStringLiteral("Energy grade line"), Pen(c.energy, 1.5, Qt::DashLine)},
                               {QStringLiteral("Channel bed"), Pen(c.bed, 2.5)}};
    if (p.normalDepth)
        entries.push_back({QStringLiteral("Normal depth"), Pen(c.normal, 1.5, Qt::DashDotLine)});
    if (p.criticalDepth)
        entries.push_back({QStringLiteral("Critical depth"), Pen(c.critical, 1.5, Qt::DotLine)});
    if (p.crownHeight)
        entries.push_back({QStringLiteral("Crown"), Pen(c.crown, 2)});
    if (p.jump)
        entries.push_back({QStringLiteral("Hydraulic jump"), Pen(c.critical, 3)});
    const auto rows = LegendRows(legend(), metrics, canvas.width() - 20);
    double ly = canvas.bottom() - f.lineHeight * (1.3 * static_cast<double>(rows.size()) - 0.4);
    for (const auto &row : rows) {
        double total = -kLegendGap;
        for (int i : row)
            total += kLegendSample + 6 +
                     metrics.horizontalAdvance(entries[static_cast<std::size_t>(i)].name) + kLegendGap;
        double lx = canvas.center().x() - total / 2;
        for (int i : row) {
            const Entry &e = entries[static_cast<std::size_t>(i)];
            painter.setPen(e.pen);
            painter.drawLine(QPointF(lx, ly), QPointF(lx + kLegendSample, ly));
            painter.setPen(c.text);
            const double w = metrics.horizontalAdvance(e.name);
            painter.drawText(QRectF(lx + kLegendSample + 6, ly - f.lineHeight / 2, w + 2, f.lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, e.name);
            lx += kLegendSample + 6 + w + kLegendGap;
        }
        ly += f.lineHeight * 1.3;
    }
    painter.restore();
}

void ProfileView::render(QPainter &painter, const QRectF &target)
{
    const QSizeF canvas = size().isEmpty() ? target.size() : QSizeF(size());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / canvas.width(), target.height() / canvas.height());
    draw(painter, QRectF(QPointF(0, 0), canvas), -1);
    painter.restore();
}

QImage ProfileView::image(qreal devicePixelRatio)
{
    const QSize pixels = size() * devicePixelRatio;
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&picture);
        render(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

void ProfileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, QRectF(rect()), m_hover);
}

void ProfileView::mouseMoveEvent(QMouseEvent *event)
{
    const int station = stationAt(event->position());
    if (station != m_hover) {
        m_hover = station;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ProfileView::leaveEvent(QEvent *event)
{
    if (m_hover != -1) {
        m_hover = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

}  // namespace sluvara
