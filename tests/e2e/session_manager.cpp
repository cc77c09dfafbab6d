// A session manager for the end-to-end tests: an XSMP server for one client,
// steered line by line from standard input, reporting what the client says
// on standard output, one line each.
//
// Its first line is "listening <SESSION_MANAGER value>". Commands:
//   save     SaveYourself as at log-off: both kinds, shutdown, any interaction
//   save-quiet  the same, but with no interaction allowed
//   die      Die: the session ends
//   cancel   ShutdownCancelled: the log-off is called off
// Reports: "registered", "interact-request error|normal" (granted at once),
// "interact-done cancel=0|1" (a cancel is answered with ShutdownCancelled,
// as the client asked for), "save-done success=0|1", "closed".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

SmsConn client = nullptr;
std::vector<IceConn> connections;

void Report(const std::string& line) { std::cout << line << std::endl; }

// Clients on this machine only: libICE names their peers "local/<host>".
Bool AllowLocalClients(char* peer) { return std::strncmp(peer, "local/", 6) == 0 ? True : False; }

// libICE ends the process on an I/O error unless told otherwise; a client
// that goes away is reported by the loop instead.
void IgnoreIoError(IceConn) {}

Status OnRegisterClient(SmsConn conn, SmPointer, char* previousId) {
  std::free(previousId);
  char* id = SmsGenerateClientID(conn);
  const Status status =
      SmsRegisterClientReply(conn, id != nullptr ? id : const_cast<char*>("1test"));
  std::free(id);
  Report("registered");
  return status;
}

void OnInteractRequest(SmsConn conn, SmPointer, int dialogType) {
  Report(std::string("interact-request ") + (dialogType == SmDialogError ? "error" : "normal"));
  SmsInteract(conn);
}

void OnInteractDone(SmsConn conn, SmPointer, Bool cancelShutdown) {
  Report(std::string("interact-done cancel=") + (cancelShutdown ? "1" : "0"));
  if (cancelShutdown) SmsShutdownCancelled(conn);
}

void OnSaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void OnSaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void OnSaveYourselfDone(SmsConn, SmPointer, Bool success) {
  Report(std::string("save-done success=") + (success ? "1" : "0"));
}

void OnCloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  IceConn ice = SmsGetIceConnection(conn);
  SmsCleanUp(conn);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  client = nullptr;
  Report("closed");
}

void OnSetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void OnDeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void OnGetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status OnNewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  client = conn;
  std::memset(callbacks, 0, sizeof(*callbacks));
  callbacks->register_client.callback = OnRegisterClient;
  callbacks->interact_request.callback = OnInteractRequest;
  callbacks->interact_done.callback = OnInteractDone;
  callbacks->save_yourself_request.callback = OnSaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = OnSaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = OnSaveYourselfDone;
  callbacks->close_connection.callback = OnCloseConnection;
  callbacks->set_properties.callback = OnSetProperties;
  callbacks->delete_properties.callback = OnDeleteProperties;
  callbacks->get_properties.callback = OnGetProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

void WatchConnection(IceConn conn, IcePointer, Bool opening, IcePointer*) {
  if (opening) {
    connections.push_back(conn);
  } else {
    std::erase(connections, conn);
  }
}

void AcceptClient(IceListenObj listener) {
  IceAcceptStatus acceptStatus;
  IceConn conn = IceAcceptConnection(listener, &acceptStatus);
  if (conn == nullptr) return;
  IceConnectStatus status;
  while ((status = IceConnectionStatus(conn)) == IceConnectPending) {
    if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) break;
  }
  if (IceConnectionStatus(conn) != IceConnectAccepted) {
    IceSetShutdownNegotiation(conn, False);
    IceCloseConnection(conn);
  }
}

void ProcessClient(IceConn conn) {
  if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
    if (client != nullptr && SmsGetIceConnection(client) == conn) {
      SmsCleanUp(client);
      client = nullptr;
      Report("closed");
    }
    IceSetShutdownNegotiation(conn, False);
    IceCloseConnection(conn);
  }
}

// Carries out one command line; false at the end of the input.
bool RunCommand() {
  std::string command;
  if (!std::getline(std::cin, command)) return false;
  if (client == nullptr) {
    Report("no-client " + command);
  } else if (command == "save") {
    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
  } else if (command == "save-quiet") {
    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
  } else if (command == "die") {
    SmsDie(client);
  } else if (command == "cancel") {
    SmsShutdownCancelled(client);
  } else {
    Report("unknown " + command);
  }
  return true;
}

}  // namespace

int main() {
  char error[256] = "";
  if (!SmsInitialize("tallymint-test", "1.0", OnNewClient, nullptr, AllowLocalClients, sizeof error,
                     error)) {
    std::cerr << "SmsInitialize: " << error << '\n';
    return 1;
  }
  IceSetIOErrorHandler(IgnoreIoError);
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::cerr << "IceListenForConnections: " << error << '\n';
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AllowLocalClients);
  IceAddConnectionWatch(WatchConnection, nullptr);
  char* networkIds = IceComposeNetworkIdList(count, listeners);
  Report(std::string("listening ") + networkIds);
  std::free(networkIds);

  for (;;) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    const std::vector<IceConn> watched = connections;
    for (IceConn conn : watched) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) return 1;
    if (fds[0].revents != 0 && !RunCommand()) break;
    for (int i = 0; i < count; ++i) {
      if (fds[1 + i].revents != 0) AcceptClient(listeners[i]);
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (fds[1 + count + i].revents != 0) ProcessClient(watched[i]);
    }
  }
  IceFreeListenObjs(count, listeners);
  return 0;
}
