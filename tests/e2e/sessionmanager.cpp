// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop session manager of the smallest kind (XSMP through libSM), for
// the end-to-end tests: the test's X server has no desktop session to log
// out of.
//
// It listens on a local ICE socket and writes the value for SESSION_MANAGER
// on its first output line. It takes one client, says "registered" when the
// client has registered, then obeys one command per input line:
//   logout      asks the client to save itself as at a logout (shutdown);
//               says "saved" when the client is done
//   checkpoint  asks the same without a shutdown; says "saved"
//   die         tells the client to end; says "gone" when it has left
// It ends when its input ends.
//
// Usage: e2e_sessionmanager

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one client this manager serves. newClient sets s_client when the session protocol starts,
// and main sets s_clientIce once the ICE connection is accepted. closeConnection or an I/O error
// in main clears both. While s_clientIce is set, main accepts no other connection and polls this
// one.
SmsConn s_client = nullptr;
IceConn s_clientIce = nullptr;

// The flush sends each line at once, even when standard output is a pipe and so fully buffered,
// because the test reads these lines as they come.
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Only clients on this machine's local sockets; TCP ones are refused.
Bool localHostOnly(char *hostName)
{
    // Serves as the host check for both SmsInitialize and every listener. A null host name is
    // refused, and so is any name not starting "local/" or "unix/".
    return hostName && (std::strncmp(hostName, "local/", 6) == 0 || std::strncmp(hostName, "unix/", 5) == 0);
}

bool isLocal(IceListenObj listener)
{
    // The listener's network id is allocated for the caller, so it is freed here. Only listeners
    // whose id names a local or unix transport go into the advertised list.
    char *id = IceGetListenConnectionString(listener);
    const bool local = id && (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0);
    std::free(id);
    return local;
}

// Takes the place of ICE's default I/O error handler. A broken client connection then comes back
// from IceProcessMessages as IceProcessMessagesIOError, and main's loop drops it.
void noIoErrorExit(IceConn) {}

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    // The previous id passed in is freed and never reused: each registration gets a newly
    // generated id. A fixed id is used only when generation fails. "registered" is said whatever
    // the reply's status.
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    const Status status = SmsRegisterClientReply(conn, id ? id : const_cast<char *>("velmora-e2e"));
    std::free(id);
    say("registered");
    return status;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    // Interaction is granted at once. Saves are asked with SmInteractStyleNone, so a client that
    // asks anyway is not kept waiting.
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}
// A save the client asks for itself is ignored. Only the "logout" and "checkpoint" commands start
// a save.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    // Phase 2 is granted as soon as it is asked, since this manager has no other clients to wait
    // for.
    SmsSaveYourselfPhase2(conn);
}

// Set by command() for each save. True for "logout", false for "checkpoint". saveYourselfDone
// reads it.
bool s_shutdown = false;

void saveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    // Only a checkpoint is completed with SmsSaveComplete, which lets the client carry on. After a
    // logout save, the client is left waiting for "die", as at a real logout. Either way the
    // outcome is reported.
    if (!s_shutdown)
        SmsSaveComplete(conn);
    say(success ? "saved" : "save failed");
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    // The ICE connection is taken before SmsCleanUp frees the session connection. Shutdown
    // negotiation is turned off so that IceCloseConnection closes it at once. Clearing both
    // globals lets main stop polling it and accept a new client.
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    s_client = nullptr;
    s_clientIce = nullptr;
    say("gone");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    // SMlib hands over the properties and the array holding them. Nothing is kept, so both are
    // freed here. deleteProperties does the same with the names.
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    // The client is answered with an empty property list, since none are stored.
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    s_client = conn;
    // Zeroing also clears each callback's manager_data. The mask below names every callback set
    // here, so SMlib calls all of them. Returning 1 accepts the client.
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    return 1;
}

void command(const std::string &line)
{
    // A command that arrives before any client has registered, or after it has gone, does nothing
    // beyond saying "no client".
    if (!s_client) {
        say("no client");
        return;
    }
    if (line == "logout" || line == "checkpoint") {
        s_shutdown = line == "logout";
        // Asks for both a local and a global save (SmSaveBoth), with no interaction and fast set
        // to False. The shutdown flag is what tells a logout from a checkpoint.
        SmsSaveYourself(s_client, SmSaveBoth, s_shutdown, SmInteractStyleNone, False);
    } else if (line == "die") {
        SmsDie(s_client);
    } else {
        say("unknown command");
    }
    // Sends the queued message now instead of leaving it in ICE's buffer. Without this the client
    // might see it only when the next message goes out.
    IceFlush(s_clientIce);
}

} // namespace

int main()
{
    // Buffer for the error text that SmsInitialize and IceListenForConnections fill on failure.
    char error[256] = "";
    IceSetIOErrorHandler(noIoErrorExit);
    if (!SmsInitialize("Velmora e2e", "1.0", newClient, nullptr, localHostOnly, sizeof error, error)) {
        std::fprintf(stderr, "e2e_sessionmanager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    // A listen that succeeds but opens no listener counts as a failure too.
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "e2e_sessionmanager: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        // Every listener gets the local-only host check, but only local ones are advertised and
        // polled.
        IceSetHostBasedAuthProc(listeners[i], localHostOnly);
        if (isLocal(listeners[i]))
            local.push_back(listeners[i]);
    }
    // The composed network id list is the value for SESSION_MANAGER. It is always the first line
    // of output.
    char *ids = IceComposeNetworkIdList(int(local.size()), local.data());
    say(ids);
    std::free(ids);

    std::string input;
    for (;;) {
        // The poll set is rebuilt on every pass because the client may come or go. Index 0 is
        // standard input, indexes 1 to local.size() are the listeners, and the last entry is the
        // client connection when there is one.
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        if (s_clientIce)
            fds.push_back({IceConnectionNumber(s_clientIce), POLLIN, 0});
        // A failed poll, an interrupting signal for example, is simply retried.
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;

        for (size_t i = 0; i < local.size(); ++i) {
            // A second connection is left unaccepted while a client is connected.
            if (!(fds[1 + i].revents & POLLIN) || s_clientIce)
                continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(local[i], &status);
            if (!ice)
                continue;
            // Accepting only starts connection setup. Messages are processed until the connection
            // leaves IceConnectPending, and the connection is kept only if it ends up accepted.
            while (IceConnectionStatus(ice) == IceConnectPending)
                if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (IceConnectionStatus(ice) == IceConnectAccepted)
                s_clientIce = ice;
            else
                IceCloseConnection(ice);
        }
        // The size check makes sure the last poll entry is the client's. If this pass just
        // accepted the client, the last entry is still a listener. POLLHUP counts as well, so a
        // client that has hung up is noticed.
        if (s_clientIce && fds.size() > 1 + local.size() && (fds.back().revents & (POLLIN | POLLHUP))) {
            // Processing may already have run closeConnection, which clears s_clientIce. The
            // second test keeps that case from being cleaned up twice.
            if (IceProcessMessages(s_clientIce, nullptr, nullptr) == IceProcessMessagesIOError && s_clientIce) {
                if (s_client)
                    SmsCleanUp(s_client);
                IceCloseConnection(s_clientIce);
                s_client = nullptr;
                s_clientIce = nullptr;
                say("gone");
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char chunk[256];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            // End of input, or a read error, ends the manager.
            if (got <= 0)
                break;
            input.append(chunk, size_t(got));
            // Each complete line is run as a command. A trailing partial line stays in `input`
            // until its newline arrives.
            for (size_t end; (end = input.find('\n')) != std::string::npos;) {
                command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
