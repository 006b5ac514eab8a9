/*
 * Builds the sidebar column: a header, a stacked widget holding the SceneList and the empty state,
 * and a footer, separated by dividers. Two model observers keep it current. Project changes update
 * the scene count and pick the stacked page, and primary-selection changes enable or disable the
 * delete button. The icons are tinted pixmaps and icons, redrawn when the palette changes and when
 * the sidebar is shown. The sidebar owns its SidebarCommands, and every button forwards to it. The
 * short constructor makes the commands from the model; the other accepts them from the caller.
 */
#include "ui/sidebar/MediaSidebar.h"

#include "editor/AppModel.h"
#include "ui/sidebar/SceneList.h"
#include "ui/sidebar/SidebarCommands.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EdgeToEdge.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/PlainLabel.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

constexpr QSize sidebarIconSize(16, 16);

// TabFocus lets Tab reach the button while a click does not take focus from the list.
QToolButton* borderlessButton(const QString& name, const QString& title, const QString& help) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(title);
    button->setToolTip(help);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(sidebarIconSize);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

MediaSidebar::MediaSidebar(editor::AppModel& model, QWidget* parent)
    : MediaSidebar(model, std::make_unique<SidebarCommands>(model), parent) {}

MediaSidebar::MediaSidebar(editor::AppModel& model, std::unique_ptr<SidebarCommands> commands,
                           QWidget* parent)
    : QWidget(parent), model_(model), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("mediaSidebar"));
    // Page order: the list first, the empty state second; followScenes switches pages by widget,
    // not by index.
    content_ = new QStackedWidget;
    list_ = new SceneList(model_, *commands_);
    content_->addWidget(list_);
    content_->addWidget(buildEmptyState());

    // The builders set headerSymbol_, count_, addMedia_ and delete_, which followScenes,
    // followSelection and tintIcons use, so they must run before the calls below.
    auto* column = edgeToEdge<QVBoxLayout>(this);
    column->addWidget(buildHeader());
    column->addWidget(new Divider(Qt::Horizontal));
    // Stretch 1 gives the list or the empty state all the height left over by the header and
    // footer.
    column->addWidget(content_, 1);
    column->addWidget(new Divider(Qt::Horizontal));
    column->addWidget(buildFooter());

    model_.document().project.observe(this, [this] { followScenes(); });
    model_.selection().selectedSceneID.observe(this, [this] { followSelection(); });
    // Called directly so the widgets match the model before any change is observed.
    followScenes();
    followSelection();
    // Tinted now with the device pixel ratio at construction; showEvent tints again once the real
    // screen is known.
    tintIcons();
}

MediaSidebar::~MediaSidebar() = default;

QWidget* MediaSidebar::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sidebar.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    row->setSpacing(8);

    headerSymbol_ = new QLabel;
    headerSymbol_->setFixedSize(sidebarIconSize);
    row->addWidget(headerSymbol_);
    QLabel* title = plainLabel(QStringLiteral("Scenes"));
    title->setFont(headlineFont(font()));
    row->addWidget(title);
    // Left blank until followScenes writes the count.
    count_ = plainLabel({});
    count_->setObjectName(QStringLiteral("sidebar.scene-count"));
    setSecondaryStyle(count_);
    row->addWidget(count_);
    row->addStretch(1);
    addMedia_ = borderlessButton(QStringLiteral("sidebar.add-media"), QStringLiteral("Add Media"),
                                 QStringLiteral("Add video clips or photos"));
    connect(addMedia_, &QToolButton::clicked, this, [this] { commands_->chooseMedia(); });
    row->addWidget(addMedia_);
    return header;
}

QWidget* MediaSidebar::buildEmptyState() {
    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("sidebar.empty-state"));
    auto* column = new QVBoxLayout(empty_);
    column->setContentsMargins(emptyPadding, emptyPadding, emptyPadding, emptyPadding);
    column->setSpacing(emptySpacing);
    column->addStretch(1);
    emptySymbol_ = new QLabel;
    emptySymbol_->setFixedSize(emptySymbolSize, emptySymbolSize);
    column->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    QLabel* title = plainLabel(QStringLiteral("Drop clips and photos"));
    title->setFont(headlineFont(font()));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    QLabel* hint = plainLabel(QStringLiteral("Arrange them into one finished video."));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    setSecondaryStyle(hint);
    column->addWidget(hint);
    chooseMedia_ = new QPushButton(QStringLiteral("Choose Media\u2026"));
    chooseMedia_->setObjectName(QStringLiteral("sidebar.choose-media"));
    connect(chooseMedia_, &QPushButton::clicked, this, [this] { commands_->chooseMedia(); });
    column->addWidget(chooseMedia_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty_;
}

QWidget* MediaSidebar::buildFooter() {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("sidebar.footer"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    row->addStretch(1);
    delete_ = borderlessButton(QStringLiteral("sidebar.delete-scene"), QStringLiteral("Delete Scene"),
                               QStringLiteral("Delete selected scene"));
    connect(delete_, &QToolButton::clicked, this, [this] { commands_->removeSelectedScene(); });
    row->addWidget(delete_);
    return footer;
}

// --- Following the model ---------------------------------------------------------------

void MediaSidebar::followScenes() {
    const std::size_t scenes = model_.document().project().scenes.size();
    // Formatted in the current locale, so 1234 scenes show as "1,234" in an English locale.
    const QString number = QLocale().toString(static_cast<qulonglong>(scenes));
    count_->setText(number);
    count_->setAccessibleName(number);
    // Hidden at zero, so the empty state never sits under a "0".
    count_->setVisible(scenes > 0);
    // The cast gives both branches of the conditional the same type, since SceneList* and QWidget*
    // differ.
    content_->setCurrentWidget(scenes > 0 ? static_cast<QWidget*>(list_) : empty_);
}

void MediaSidebar::followSelection() {
    // Enabled only while there is a primary selected scene.
    delete_->setEnabled(model_.selection().selectedSceneID().has_value());
}

void MediaSidebar::tintIcons() {
    // Buttons use the button-text colour, the header symbol the window-text colour and the empty
    // symbol the secondary colour.
    const QColor text = palette().color(QPalette::ButtonText);
    // Pixmaps are rendered at this ratio so that labels stay sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    headerSymbol_->setPixmap(Icons::pixmap(QStringLiteral("rectangle.stack"), sidebarIconSize,
                                           palette().color(QPalette::WindowText), ratio));
    addMedia_->setIcon(Icons::icon(QStringLiteral("plus"), sidebarIconSize, text));
    delete_->setIcon(Icons::icon(QStringLiteral("trash"), sidebarIconSize, text));
    emptySymbol_->setPixmap(Icons::pixmap(QStringLiteral("film.stack"),
                                          QSize(emptySymbolSize, emptySymbolSize), secondaryColor(palette()),
                                          ratio));
}

void MediaSidebar::changeEvent(QEvent* event) {
    // The base handler runs first, so the palette is already updated when the icons are tinted.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) tintIcons();
}

// Sharp on the screen the sidebar shows on, known once shown.
void MediaSidebar::showEvent(QShowEvent*) {
    tintIcons();
}

} // namespace norvo::ui
