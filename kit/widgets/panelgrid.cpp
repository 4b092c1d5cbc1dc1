#include "kit/widgets/panelgrid.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "kit/data/datasource.h"

namespace tavro::widgets {

namespace {

// One panel: it paints its own background and outline, so showing a row, leaving a slot empty
// or marking the current row changes no palette or frame style (which would lay the panel out
// again at once).
class PanelFrame : public QFrame {
  public:
    using QFrame::QFrame;
    void setLook(bool blank, bool current, const QColor& color = {}) {
        if (blank == m_blank && current == m_current && color == m_color) return;
        m_blank = blank;
        m_current = current;
        m_color = color;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (m_blank) return;
        QPainter p(this);
        const QPalette& pal = palette();
        const QColor base = m_color.isValid() ? m_color : pal.color(QPalette::Base);
        if (m_current) {
            // The highlight over the row's own colour, so that a coloured row stays told apart.
            QColor tint = pal.color(QPalette::Highlight).lighter(175);
            tint.setAlphaF(m_color.isValid() ? 0.55f : 1.0f);
            p.fillRect(rect(), base);
            p.fillRect(rect(), tint);
        } else {
            p.fillRect(rect(), base);
        }
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    bool m_blank = true;
    bool m_current = false;
    QColor m_color;
};

// Watches `w` and everything inside it.
void filterTree(QWidget* w, QObject* filter) {
    w->installEventFilter(filter);
    for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(filter);
}

}  // namespace

struct PanelGrid::Panel {
    PanelFrame* frame = nullptr;
    PanelContent* content = nullptr;
    std::vector<QWidget*> items;
    int row = -1;
    bool blank = false;
};

PanelGrid::PanelGrid(QWidget* parent)
    : QFrame(parent), m_body(new QWidget(this)), m_bar(new QScrollBar(Qt::Vertical, this)) {
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    outer->addWidget(m_body, 1);
    outer->addWidget(m_bar);
    m_bar->setMinimumWidth(24);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == m_first) return;
        m_first = v;
        refresh();
    });
}

PanelGrid::~PanelGrid() = default;

data::DataSet* PanelGrid::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void PanelGrid::setDataSource(data::DataSource* source) {
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::dataChanged, this, &PanelGrid::refresh);
        connect(source, &data::DataSource::stateChanged, this, &PanelGrid::refresh);
        // A change of one record repaints its panel only.
        auto rebindRow = [this](int row) {
            if (row >= m_first && row < m_first + int(m_panels.size()) && row < rowCount())
                bindPanel(*m_panels[size_t(row - m_first)], row);
        };
        connect(source, &data::DataSource::recordChanged, this,
                [this, rebindRow](data::Field*) { rebindRow(currentRow()); });
        connect(source, &data::DataSource::rowChanged, this, rebindRow);
        connect(source, &data::DataSource::scrolled, this, [this] {
            const int cur = currentRow();
            if (cur >= 0 && (cur < m_first || cur >= m_first + m_visibleRows))
                scrollToRow(cur);
            else
                refresh();
        });
    }
    refresh();
}

void PanelGrid::addItem(const Item& item) {
    m_items << item;
    rebuildPanels();
}

void PanelGrid::setPanelFactory(std::function<PanelContent*(QWidget*)> factory) {
    m_factory = std::move(factory);
    rebuildPanels();
}

void PanelGrid::setPanelColor(std::function<QColor(const data::DataSet&, int)> color) {
    m_color = std::move(color);
    refresh();
}

PanelContent* PanelGrid::contentOfRow(int row) const {
    if (row < 0) return nullptr;
    for (const auto& p : m_panels)
        if (p->row == row) return p->content;
    return nullptr;
}

void PanelGrid::setVisibleRows(int rows) {
    m_visibleRows = std::max(1, rows);
    rebuildPanels();
}

void PanelGrid::setPanelHeight(int px) {
    m_panelHeight = std::max(16, px);
    rebuildPanels();
}

void PanelGrid::rebuildPanels() {
    auto* column = static_cast<QVBoxLayout*>(m_body->layout());
    m_panels.clear();  // their frames are deleted below
    while (QLayoutItem* li = column->takeAt(0)) {
        delete li->widget();
        delete li;
    }
    for (int slot = 0; slot < m_visibleRows; ++slot) {
        auto p = std::make_unique<Panel>();
        p->frame = new PanelFrame(m_body);
        p->frame->setObjectName(QStringLiteral("panel%1").arg(slot));
        p->frame->setFixedHeight(m_panelHeight);
        p->frame->installEventFilter(this);
        auto* row = new QHBoxLayout(p->frame);
        row->setContentsMargins(6, 2, 6, 2);
        row->setSpacing(6);
        if (m_factory) {
            p->content = m_factory(p->frame);
            row->addWidget(p->content);
            filterTree(p->content, this);
        }
        for (const Item& it : m_factory ? QList<Item>() : m_items) {
            QWidget* w = nullptr;
            switch (it.kind) {
                case ItemKind::Text:
                    if (it.clickable) {
                        auto* b = new QPushButton(p->frame);
                        b->setFlat(true);
                        b->setCursor(Qt::PointingHandCursor);
                        b->setStyleSheet(QStringLiteral(
                            "QPushButton { text-align: left; border: none; padding: 0 2px; }"));
                        Panel* owner = p.get();
                        const QString name = it.name;
                        connect(b, &QPushButton::clicked, this,
                                [this, owner, name] { activate(*owner, name); });
                        w = b;
                    } else {
                        auto* l = new QLabel(p->frame);
                        l->setAlignment(it.alignment);
                        w = l;
                    }
                    if (!it.font.family().isEmpty()) w->setFont(it.font);
                    if (it.color.isValid()) {
                        QPalette pal = w->palette();
                        pal.setColor(QPalette::WindowText, it.color);
                        pal.setColor(QPalette::ButtonText, it.color);
                        w->setPalette(pal);
                    }
                    w->setAccessibleName(it.caption);
                    break;
                case ItemKind::Picture: {
                    auto* l = new QLabel(p->frame);
                    l->setAlignment(Qt::AlignCenter);
                    w = l;
                    break;
                }
                case ItemKind::Button: {
                    auto* b = new QToolButton(p->frame);
                    b->setIcon(it.icon);
                    b->setAutoRaise(true);
                    const int side = m_panelHeight - 6;
                    b->setFixedSize(side, side);
                    b->setIconSize(QSize(side - 10, side - 10));
                    b->setToolTip(it.hint);
                    b->setAccessibleName(it.hint);
                    Panel* owner = p.get();
                    const QString name = it.name;
                    connect(b, &QToolButton::clicked, this,
                            [this, owner, name] { activate(*owner, name); });
                    w = b;
                    break;
                }
            }
            w->setObjectName(it.name);
            if (it.width > 0) w->setFixedWidth(it.width);
            w->installEventFilter(this);
            row->addWidget(w, it.stretch);
            p->items.push_back(w);
        }
        column->addWidget(p->frame);
        m_panels.push_back(std::move(p));
    }
    column->addStretch();
    setMinimumHeight(m_visibleRows * (m_panelHeight + 2) + 6);
    refresh();
}

int PanelGrid::rowCount() const {
    const data::DataSet* ds = dataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

int PanelGrid::currentRow() const {
    const data::DataSet* ds = dataSet();
    return ds && ds->active() ? ds->recNo() - 1 : -1;
}

void PanelGrid::refresh() {
    const data::DataSet* ds = dataSet();
    m_fields.assign(size_t(m_items.size()), nullptr);
    m_showFields.assign(size_t(m_items.size()), nullptr);
    if (ds && ds->active()) {
        // Items without a field (buttons; most have no condition either) skip the search.
        auto find = [ds](const QString& name) {
            return name.isEmpty() ? nullptr : ds->findField(name);
        };
        for (int i = 0; i < m_items.size(); ++i) {
            m_fields[size_t(i)] = find(m_items[i].field);
            m_showFields[size_t(i)] = find(m_items[i].showWhen);
        }
    }
    const int n = rowCount();
    const int maxFirst = std::max(0, n - m_visibleRows);
    m_first = std::clamp(m_first, 0, maxFirst);
    {
        const QSignalBlocker block(m_bar);
        m_bar->setRange(0, maxFirst);
        m_bar->setPageStep(m_visibleRows);
        m_bar->setValue(m_first);
    }
    m_bar->setVisible(maxFirst > 0);
    for (size_t slot = 0; slot < m_panels.size(); ++slot) {
        Panel& p = *m_panels[slot];
        const int row = m_first + int(slot);
        if (row < n)
            bindPanel(p, row);
        else
            blankPanel(p);
    }
}

void PanelGrid::blankPanel(Panel& p) {
    // A slot without a row stays in place, empty: showing and hiding panels would cost every
    // new row a round of show events.
    p.row = -1;
    if (p.blank) return;
    p.blank = true;
    p.frame->setLook(true, false);
    if (p.content) {
        p.content->m_row = -1;
        p.content->clearRow();
        p.content->setVisible(false);
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* w = p.items[size_t(i)];
        if (auto* l = qobject_cast<QLabel*>(w)) l->clear();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(QString());
            b->setIcon(QIcon());
            b->setEnabled(false);
        }
    }
}

void PanelGrid::bindPanel(Panel& p, int row) {
    const data::DataSet* ds = dataSet();
    if (!ds) return;
    p.row = row;
    if (p.content) {
        if (p.blank) {
            p.blank = false;
            p.content->setVisible(true);
        }
        p.content->m_row = row;
        p.content->bindRow(*ds, row);
        p.frame->setLook(false, row == currentRow(), m_color ? m_color(*ds, row) : QColor());
        return;
    }
    if (p.blank) {
        p.blank = false;
        for (int i = 0; i < m_items.size(); ++i) {
            QWidget* w = p.items[size_t(i)];
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setEnabled(true);
                if (m_items[i].kind == ItemKind::Button) b->setIcon(m_items[i].icon);
            }
        }
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        const data::Field* f = m_fields[size_t(i)];
        QWidget* w = p.items[size_t(i)];
        switch (it.kind) {
            case ItemKind::Text: {
                const QString text = f ? ds->displayTextAt(row, f) : QString();
                if (auto* b = qobject_cast<QPushButton*>(w))
                    b->setText(text);
                else
                    static_cast<QLabel*>(w)->setText(text);
                break;
            }
            case ItemKind::Picture: {
                const QVariant v = f ? ds->valueAt(row, f) : QVariant();
                const int index = v.isNull() ? -1 : v.toInt();
                auto* l = static_cast<QLabel*>(w);
                if (index >= 0 && index < it.pictures.size())
                    l->setPixmap(it.pictures[index]);
                else
                    l->clear();
                l->setAccessibleName(index >= 0 && index < it.pictureNames.size()
                                         ? it.pictureNames[index]
                                         : it.caption);
                break;
            }
            case ItemKind::Button: {
                const data::Field* when = m_showFields[size_t(i)];
                const bool shown =
                    it.showWhen.isEmpty() || (when && !ds->valueAt(row, when).toString().isEmpty());
                w->setVisible(shown);
                break;
            }
        }
    }
    p.frame->setLook(false, row == currentRow(), m_color ? m_color(*ds, row) : QColor());
}

void PanelGrid::scrollToRow(int row) {
    const int n = rowCount();
    if (row < 0 || row >= n) return;
    if (row < m_first)
        m_first = row;
    else if (row >= m_first + m_visibleRows)
        m_first = row - m_visibleRows + 1;
    refresh();
}

QWidget* PanelGrid::panelOfRow(int row) const {
    if (row < 0) return nullptr;
    for (const auto& p : m_panels)
        if (p->row == row) return p->frame;
    return nullptr;
}

QWidget* PanelGrid::itemOfRow(int row, const QString& name) const {
    if (row < 0) return nullptr;
    for (const auto& p : m_panels) {
        if (p->row != row) continue;
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].name == name) return p->items[size_t(i)];
    }
    return nullptr;
}

void PanelGrid::clickItem(int row, const QString& name) {
    scrollToRow(row);
    if (auto* b = qobject_cast<QAbstractButton*>(itemOfRow(row, name))) b->click();
}

void PanelGrid::moveTo(int row) {
    data::DataSet* ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row >= ds->recordCount()) return;
    if (ds->recNo() - 1 != row) ds->setRecNo(row + 1);
}

void PanelGrid::activate(Panel& p, const QString& item) {
    const int row = p.row;
    if (row < 0) return;
    moveTo(row);
    emit itemClicked(item, row);
}

bool PanelGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        for (const auto& p : m_panels) {
            if (p->frame == watched || p->frame->isAncestorOf(qobject_cast<QWidget*>(watched))) {
                moveTo(p->row);
                break;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PanelGrid::keyPressEvent(QKeyEvent* event) {
    const int cur = currentRow();
    switch (event->key()) {
        case Qt::Key_Up:
            moveTo(std::max(0, cur - 1));
            break;
        case Qt::Key_Down:
            moveTo(cur + 1);
            break;
        case Qt::Key_PageUp:
            moveTo(std::max(0, cur - m_visibleRows));
            break;
        case Qt::Key_PageDown:
            moveTo(std::min(rowCount() - 1, cur + m_visibleRows));
            break;
        case Qt::Key_Home:
            moveTo(0);
            break;
        case Qt::Key_End:
            moveTo(rowCount() - 1);
            break;
        default:
            QFrame::keyPressEvent(event);
            return;
    }
}

void PanelGrid::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) m_bar->setValue(m_bar->value() - steps);
    event->accept();
}

}  // namespace tavro::widgets
