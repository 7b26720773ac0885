#include "app/RemoteService.h"

namespace tavrolin {

// Windows has no session bus: the window serves nothing, and the command
// line works on the list files themselves (RemoteClient.h).
struct RemoteService::Private
{
};

RemoteService::RemoteService(TForm1 &form)
    : RemoteService(form, QString())
{ }

RemoteService::RemoteService(TForm1 &, const QString &)
    : d(std::make_unique<Private>())
{ }

RemoteService::~RemoteService() = default;

bool RemoteService::isServing() const
{
    return false;
}

bool RemoteService::ownsName() const
{
    return false;
}

QString RemoteService::uniqueName() const
{
    return {};
}

} // namespace tavrolin
