#pragma once

#include <QUrl>

namespace norvo::editor::MakerPages {

// The maker's web pages, as this build was configured: each is a secure web
// address fixed when the application is built.

// The root of the maker's web host.
QUrl homePage();
// The feedback page, which knows the application by its query item.
QUrl feedbackPage();
// The application's own page.
QUrl productPage();

} // namespace norvo::editor::MakerPages
