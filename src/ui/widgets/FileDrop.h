#pragma once

#include <QUrl>

#include <vector>

class QMimeData;

namespace norvo::ui {

// The local files a drag carries, in its order. URLs of any other kind
// (web addresses, files on other hosts) are left out and never fetched.
std::vector<QUrl> localFileUrls(const QMimeData& data);

} // namespace norvo::ui
