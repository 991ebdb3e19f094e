#include "core/RunServices.h"

#include "engine/core/App.h"
#include "engine/core/Check.h"

#include <string>

namespace {

// The App's slot for the loan: made with the App, gone with it.
struct Lent {
    const RunServices* services = nullptr;
};

} // namespace

const RunServices& RunServices::Of(engine::App& app, const char* who) {
    const RunServices* services = app.Get<Lent>().services;
    if (!services)
        engine::FailCheck(std::string(who) + " was made where no run lent its services to the App");
    return *services;
}

void RunServices::Lend(engine::App& app, const RunServices* services) {
    app.Get<Lent>().services = services;
}
