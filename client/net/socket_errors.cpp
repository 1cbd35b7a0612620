/*
 * Turns a numeric socket error into an English sentence for the log. A constant table pairs
 * Winsock codes with texts, and one function searches it and falls back to a fixed text. There is
 * no state and nothing is allocated, so the connection code can call it while handling a failure.
 */
#include "client/net/socket.h"

namespace {

// One row of the table; text points to a string literal, so it lives as long as the program.
struct ErrorText {
    int code;
    const char* text;
};

// The numbers follow the Winsock numbering: the 10000 range holds socket errors and 11001 to 11004
// host lookup errors. The rows stand in ascending order, but the search does not depend on it, so
// a new row works anywhere. If a code were listed twice, the first row would win. Some texts end
// in a space, which goes into the log as it stands.
const ErrorText kErrorTexts[] = {
    {10004, "The (blocking) Windows Socket 1.1 call was canceled through WSACancel Blocking Call."},
    {10013, "Attempt to connect datagram socket to broadcast address failed because setsockopt option "
            "SO_BROADCAST is not enabled."},
    {10014, "The name or the namelen parameter is not a valid part of the user address space, the namelen "
            "parameter is too small, or the name parameter contains incorrect address format for the associated "
            "address family."},
    {10022, "The parameter s is a listening socket, or the function was called with invalid arguments."},
    {10024, "No more socket descriptors are available."},
    {10035, "The socket is marked as nonblocking and the requested operation would block. "},
    {10036, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a "
            "callback function."},
    {10037, "A nonblocking connect call is in progress on the specified socket."},
    {10038, "The descriptor is not a socket."},
    {10040, "The socket is message oriented, and the message is larger than the maximum supported by the "
            "underlying transport."},
    {10041, "The specified protocol is the wrong type for this socket."},
    {10043, "The specified protocol is not supported."},
    {10044, "The specified socket type is not supported in this address family."},
    {10045, "MSG_OOB was specified, but the socket is not stream-style such as type SOCK_STREAM, out-of-band data "
            "is not supported in the communication domain associated with this socket, or the socket is "
            "unidirectional and supports only receive operations."},
    {10047, "Addresses in the specified family cannot be used with this socket."},
    {10048, "The socket's local address is already in use and the socket was not marked to allow address reuse "
            "with SO_REUSEADDR."},
    {10049, "The remote address is not a valid address (such as ADDR_ANY)."},
    {10050, "The network subsystem has failed."},
    {10051, "The network cannot be reached from this host at this time."},
    {10052, "The connection has been broken due to the keep-alive activity detecting a failure while the "
            "operation was in progress."},
    {10053, "The virtual circuit was terminated due to a time-out or other failure. The application should close "
            "the socket as it is no longer usable."},
    {10054, "The virtual circuit was reset by the remote side executing a hard or abortive close. The application "
            "should close the socket as it is no longer usable."},
    {10055, "No buffer space is available. The socket cannot be connected."},
    {10056, "The socket is already connected (connection-oriented sockets only)."},
    {10057, "The socket is not connected. "},
    {10058, "The socket has been shut down; it is not possible to send on a socket after shutdown has been "
            "invoked with how set to SD_SEND or SD_BOTH."},
    {10060, "The connection has been dropped, because of a network failure or because the system on the other "
            "end went down without notice."},
    {10061, "Connection refused. No connection could be made because the target machine actively refused it."},
    {10064, "host down"},
    {10065, "The remote host cannot be reached from this host at this time. "},
    {10067, "Limit on the number of tasks supported by the Windows Sockets implementation has been reached."},
    {10091, "Indicates that the underlying network subsystem is not ready for network communication."},
    {10092, "The version of Windows Sockets support requested is not provided by this particular Windows Sockets "
            "implementation."},
    {10093, "A successful WSAStartup must occur before using this function."},
    {11001, "Authoritive: Host not found"},
    {11002, "Non-authoritive: host not found or server failure"},
    {11003, "Non-recoverable: refused or not implemented"},
    {11004, "Valid name, no data record for type"},
};

}  // namespace

// The result is never null and must not be freed, so callers can hand it directly to a %s format.
// For example, 10061 gives the connection refused text.
const char* winsockErrorText(int code) {
    // A linear scan is enough for a short table that is consulted when something has failed.
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code) return e.text;
    // Codes without a row end here, such as 0 or 10039. So does an error in another numbering, for
    // instance a POSIX errno of 111, so callers have to pass Winsock values to get a useful text.
    return "Unknown error";
}
