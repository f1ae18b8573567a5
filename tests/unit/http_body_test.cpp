// Where an HTTP body ends: every way a body can end, whole or cut short, fed
// all at once and a byte at a time.
#include <string>

#include <gtest/gtest.h>

#include "storage/http_body.h"

namespace
{

// A body that failed comes back as false with an empty string, whatever had been received, so the
// failing rows all expect "".
struct Outcome
{
    bool whole;       // complete, or ended where a close may end it
    std::string body; // when whole
};

// Feeds `sent` in pieces of `step` bytes (0: all at once), then the server
// closes the connection.
Outcome Receive(const char* encoding, const char* length, const std::string& sent, size_t step)
{
    CHttpBody body(encoding, length);
    // Stops once the body is complete, so with single bytes the surplus is never fed. With step 0
    // a single Feed gets everything and must cut it off itself: for length 5, "hello, and more"
    // arrives as 15 bytes, of which 5 count.
    for (size_t at = 0; at < sent.size() && !body.IsComplete();)
    {
        const size_t n = step ? std::min(step, sent.size() - at) : sent.size();
        if (!body.Feed(sent.data() + at, n))
            return {false, ""};
        at += n;
    }
    // Asked for complete bodies too, so one check covers both good endings. When nothing was sent
    // it alone decides: a body without framing is whole, a chunked one is not.
    if (!body.EndsAtClose())
        return {false, ""};
    return {true, body.Body()};
}

} // namespace

TEST(HttpBody, EndsOnlyWhereItIsAnnounced)
{
    // Sizes of chunks are hexadecimal: "A" announces the ten bytes 0123456789. In "5\r\nhelloXX"
    // five bytes are taken and a line end is due, but XX follows, so the body is refused.
    const struct
    {
        const char* encoding;
        const char* length;
        std::string sent;
        bool whole;
        std::string body;
        const char* why;
    } cases[] = {
        {"", "", "all of it", true, "all of it", "no framing: up to the close"},
        {"", "", "", true, "", "an empty body up to the close"},
        {"", "5", "hello", true, "hello", "exactly the length"},
        {"", "5", "hello, and more", true, "hello", "what follows the length is not the body"},
        {"", "0", "", true, "", "an announced empty body"},
        {"", "10", "hello", false, "", "shorter than its length"},
        {"", " 5 ", "hello", true, "hello", "spaces around the length"},
        {"", "5, 5", "hello", true, "hello", "the same length folded twice"},
        {"", "5, 6", "hello", false, "", "two lengths that differ"},
        {"", "many", "hello", false, "", "a length that is no number"},
        {"", "-5", "hello", false, "", "a negative length"},
        {"chunked", "", "5\r\nhello\r\n0\r\n\r\n", true, "hello", "one chunk and the last"},
        {"chunked", "", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", true, "hello world", "two chunks"},
        {"chunked", "", "A;name=value\r\n0123456789\r\n0\r\n\r\n", true, "0123456789",
         "a chunk extension, hexadecimal size"},
        {"chunked", "", "5\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n", true, "hello", "a trailer"},
        {"chunked", "", "5\r\nhello\r\n0\r\n", true, "hello", "closed after the last chunk"},
        {"chunked", "", "5\nhello\n0\n\n", true, "hello", "bare LF line ends"},
        {"chunked", "99", "5\r\nhello\r\n0\r\n\r\n", true, "hello", "chunked wins over a length"},
        {"gzip, chunked", "", "5\r\nhello\r\n0\r\n\r\n", true, "hello", "chunked as the last coding"},
        {"Chunked", "", "5\r\nhello\r\n0\r\n\r\n", true, "hello", "coding names ignore case"},
        {"chunked", "", "5\r\nhello\r\n", false, "", "no last chunk"},
        {"chunked", "", "5\r\nhel", false, "", "cut inside a chunk"},
        {"chunked", "", "", false, "", "nothing at all"},
        {"chunked", "", "5\r\nhelloXX\r\n0\r\n\r\n", false, "", "a chunk longer than its size"},
        {"chunked", "", "zz\r\nhello\r\n0\r\n\r\n", false, "", "a size that is no number"},
        {"chunked", "", "-5\r\nhello\r\n0\r\n\r\n", false, "", "a negative size"},
    };
    for (const auto& c : cases)
    {
        // Single bytes split every size line, CR LF pair and chunk between two calls, so the state
        // kept from one Feed to the next is tested with the same expectations as the whole.
        for (size_t step : {size_t(0), size_t(1)})
        {
            const Outcome got = Receive(c.encoding, c.length, c.sent, step);
            EXPECT_EQ(c.whole, got.whole) << c.why << ", step " << step;
            EXPECT_EQ(c.body, got.body) << c.why << ", step " << step;
        }
    }
}

TEST(HttpBody, CompleteBodiesNeedNoClose)
{
    // A server that keeps the connection open after the body must not be
    // waited on.
    CHttpBody length("", "3");
    // No close is played here: IsComplete alone must tell the reader to stop after the third byte.
    ASSERT_TRUE(length.Feed("abc", 3));
    EXPECT_TRUE(length.IsComplete());

    CHttpBody chunked("chunked", "");
    const std::string sent = "3\r\nabc\r\n0\r\n\r\n";
    ASSERT_TRUE(chunked.Feed(sent.data(), sent.size()));
    EXPECT_TRUE(chunked.IsComplete());
    EXPECT_EQ("abc", chunked.Body());

    CHttpBody untilClose("", "");
    ASSERT_TRUE(untilClose.Feed("abc", 3));
    // Without a length or chunks only the close marks the end, so this must stay false however
    // much has arrived; otherwise a reader would stop with part of the body.
    EXPECT_FALSE(untilClose.IsComplete());
}
