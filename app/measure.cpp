#include "app/measure.h"

#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace sluvara {

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(MainWindow &window) : m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-paint-epoch-ns %lld\n",
                        static_cast<long long>(std::chrono::nanoseconds(now).count()));
            QTimer::singleShot(0, &m_window, [this] { measureCompute(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void measureCompute()
    {
        m_window.ChooseChannelType(1);
        const char *names[] = {"txtXL", "txtQ", "txtD", "txtRN", "txtSO", "txtYCont", "txtSlope"};
        const char *texts[] = {"1000", "100", "10", "0.013", "0.001", "5", "2"};
        std::vector<double> times;
        for (int run = 0; run < 200; ++run) {
            for (int i = 0; i < 7; ++i)
                m_window.field(QLatin1String(names[i]))->setText(QLatin1String(texts[i]));
            QElapsedTimer timer;
            timer.start();
            m_window.Compute();
            m_window.grid()->viewport()->repaint();  // the filled table drawn
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("compute-to-filled-table-ms median %.3f max %.3f stations %d\n", times[times.size() / 2],
                    times.back(), m_window.profileTable().stationCount());
        std::fflush(stdout);
        // exit, not quit: quit asks the window to close, and the window would ask
        // whether to save the profile just computed.
        QCoreApplication::exit(0);
    }

    MainWindow &m_window;
    bool m_seen = false;
};

}  // namespace

void MeasureStartupAndCompute(MainWindow &window)
{
    auto *filter = new FirstPaint(window);
    filter->setParent(&window);
    window.installEventFilter(filter);
}

}  // namespace sluvara
