/*
 * Fakes a host's services, so that a test can set what they answer and read back what was asked of
 * them. Drawing calls become lines of text, and requests become shared exchanges that are filled
 * in later. The fixture ties this together: each frame first answers the open requests and then
 * lets the tasks run on.
 */
#include "support/fake_host.h"

#include <sstream>

#include "platform/text.h"

namespace Kyv::Testing {
namespace {

std::string Describe(std::string_view kind, Rect rect, std::string_view text) {
  std::ostringstream out;
  // Five significant digits hide float noise: 472.39999 is written as 472.4.
  out.precision(5);
  out << kind << '(' << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height << ')';
  if (!text.empty()) out << ' ' << text;
  return out.str();
}

std::string Look(Color color) {
  return Text::ToHex(
      Bytes{ToChannel(color.r), ToChannel(color.g), ToChannel(color.b), ToChannel(color.a)});
}

std::string Look(const Texture& texture) {
  const auto& image = texture.Uploaded();
  if (!image || image->rgba.empty()) return "nothing";
  return Text::ToHex(ByteView(image->rgba).first(Image::Channels));
}

std::string Look(const GuiStyle& style) {
  return std::to_string(style.fontSize) + (style.fontStyle == FontStyle::Bold ? " bold" : "") +
         (style.alignment == Alignment::MiddleCenter ? " centred" : "") +
         (style.wordWrap ? " wrapped " : " ") + Look(style.textColor);
}

class FakeRequest final : public HttpRequest {
 public:
  explicit FakeRequest(std::shared_ptr<FakeHttp::Exchange> exchange)
      : exchange_(std::move(exchange)) {}
  // The exchange is shared with the client's list, so a test can still read this flag after the
  // request is gone.
  ~FakeRequest() override { exchange_->released = true; }

  bool IsDone() const override { return exchange_->response.has_value(); }
  float Progress() const override { return exchange_->progress; }
  std::int64_t BytesReceived() const override { return exchange_->received; }
  void Abort() override { exchange_->aborted = true; }
  // Hands out a copy and leaves the response in place, so the request stays done and is not
  // answered again. Throws if there is no response yet.
  HttpResponse TakeResponse() override { return exchange_->response.value(); }

 private:
  std::shared_ptr<FakeHttp::Exchange> exchange_;
};

}  // namespace

void FakeGui::DrawTexture(Rect rect, const Texture& texture, ScaleMode mode) {
  drawn.push_back(Describe(mode == ScaleMode::Stretch ? "fill" : "fit", rect, ""));
  looks.push_back(Look(texture) + " * " + Look(tint));
  lastMatrix = matrix;
}

void FakeGui::Label(Rect rect, std::string_view text, const GuiStyle& style) {
  drawn.push_back(Describe("label", rect, text));
  looks.push_back(Look(style) + " * " + Look(tint));
}

bool FakeGui::Button(Rect rect, std::string_view text, const GuiStyle& style) {
  drawn.push_back(Describe("button", rect, text));
  looks.push_back(Look(style) + " * " + Look(tint));
  if (text != click) return false;
  // Cleared so that the same button, drawn again in the next frame, is not clicked twice.
  click.clear();
  return true;
}

std::optional<Image> FakeImages::Decode(ByteView encoded) {
  const std::string text = Str(encoded);
  if (text == "throw") throw std::runtime_error("decoder broke");
  if (!text.starts_with("image:")) return std::nullopt;
  const int side = std::stoi(text.substr(6));
  // "image:2" gives 2 by 2 pixels of zero bytes. The cast comes first so that the product is not
  // computed as an `int`.
  return Image{side, side, Bytes(static_cast<std::size_t>(side) * side * Image::Channels)};
}

std::optional<Bytes> FakeResources::FindTextAsset(const std::string& path) {
  // Looked up first, because `operator[]` would add an empty text for an unknown path.
  if (!texts.contains(path)) return std::nullopt;
  return ToBytes(AsBytes(texts[path]));
}

std::unique_ptr<HttpRequest> FakeHttp::Send(HttpGet get) {
  sent.push_back(std::make_shared<Exchange>(Exchange{std::move(get)}));
  return std::make_unique<FakeRequest>(sent.back());
}

void FakeHttp::Serve(const std::string& url, std::string_view body) {
  served[url] = {"", 200, ToBytes(AsBytes(body))};
}

void FakeHttp::Answer(Exchange& exchange) {
  // A URL ending in "/list?v=1" is looked up as "/list". Without a question mark `find` gives
  // `npos`, and the whole URL is taken.
  const auto found = served.find(exchange.get.url.substr(0, exchange.get.url.find('?')));
  exchange.response = found != served.end() ? found->second : HttpResponse{"Not Found", 404};
}

std::vector<std::string> FakeHttp::Urls() const {
  std::vector<std::string> urls;
  urls.reserve(sent.size());
  for (const auto& exchange : sent) urls.push_back(exchange->get.url);
  return urls;
}

AotResult FakeModules::LoadAotMetadata(ByteView image) {
  aotImages.push_back(Str(image));
  // `try_emplace` leaves a result that the test has set and otherwise stores Success.
  return aotResults.try_emplace(Str(image), AotResult::Success).first->second;
}

// The tasks run after the loop because they may send requests, and that would grow the list while
// it is being walked. Such a request is answered in the next frame.
void HostTest::Frame() {
  for (const auto& exchange : http.sent) {
    if (!holdRequests && !exchange->response) http.Answer(*exchange);
  }
  tasks.RunFrame();
}

void HostTest::Settle() {
  for (int frame = 0; frame < 50; ++frame) Frame();
}

// A task that still waits after the fifty frames, for example on a held request, fails the test
// here.
void HostTest::RunToEnd(Task<> task) {
  tasks.Start(std::move(task));
  Settle();
  EXPECT_TRUE(tasks.IsIdle());
}

}  // namespace Kyv::Testing
