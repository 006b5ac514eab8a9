/*
 * Turns the page addresses fixed at build time by the NORVO_*_PAGE macros into URLs, one function
 * each.
 */
#include "editor/MakerPages.h"

namespace norvo::editor::MakerPages {

QUrl homePage() {
    return QUrl(QStringLiteral(NORVO_HOME_PAGE));
}

QUrl feedbackPage() {
    return QUrl(QStringLiteral(NORVO_FEEDBACK_PAGE));
}

QUrl productPage() {
    return QUrl(QStringLiteral(NORVO_PRODUCT_PAGE));
}

} // namespace norvo::editor::MakerPages
