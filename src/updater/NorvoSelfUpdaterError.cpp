/*
 * Maps each installer error to the sentence shown to the user; every enumerator has its own text,
 * returned as a view of a string literal.
 */
#include "updater/NorvoSelfUpdaterError.h"

namespace norvo::updater {

std::string_view errorDescription(NorvoSelfUpdaterError error) {
    switch (error) {
    case NorvoSelfUpdaterError::download:
        return "The update could not be downloaded.";
    case NorvoSelfUpdaterError::checksum:
        return "The downloaded update did not match its published checksum.";
    case NorvoSelfUpdaterError::unpack:
        return "The downloaded update could not be opened.";
    case NorvoSelfUpdaterError::notFound:
        return "The downloaded package did not contain the app.";
    case NorvoSelfUpdaterError::badSignature:
        return "The update was not signed by Norvo Digital.";
    case NorvoSelfUpdaterError::wrongApp:
        return "The downloaded update is for another application.";
    case NorvoSelfUpdaterError::readOnlyLocation:
        return "Move the app to a folder you can write to before updating.";
    case NorvoSelfUpdaterError::wrongVersion:
        return "The downloaded update is another version than the one announced.";
    }
    // A value outside the listed enumerators, such as one made by a cast, falls out of the switch
    // and gets an empty description.
    return {};
}

} // namespace norvo::updater
