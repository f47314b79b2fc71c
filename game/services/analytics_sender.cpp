// The collector sender: a worker thread, libcurl easy transfers, back-off with jitter.
#include "game/services/analytics_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "game/services/analytics_queue.h"

namespace junk {

namespace {

using SenderClock = std::chrono::steady_clock;

// The static's initializer runs once even if threads arrive together. Both AcceptableAddress and
// the constructor call this, since either may come first.
void GlobalInit() {
  // Once per process, before any thread uses curl.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// The parts of a parsed address; nullopt when curl cannot parse it.
struct Address {
  std::string scheme, host, port;
};

std::optional<Address> Parse(const std::string& url) {
  CURLU* h = curl_url();
  if (!h) return std::nullopt;
  std::optional<Address> out;
  // Only what is written: no scheme guessed for "example.com", no default scheme.
  if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    Address a;
    char* part = nullptr;
    // A part that is absent makes the call fail, and the field stays empty; the port is filled
    // only when it is written in the address. Each string belongs to curl and is released with
    // curl_free, which accepts null.
    if (curl_url_get(h, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) a.scheme = part;
    curl_free(part);
    part = nullptr;
    if (curl_url_get(h, CURLUPART_HOST, &part, 0) == CURLUE_OK) a.host = part;
    curl_free(part);
    part = nullptr;
    if (curl_url_get(h, CURLUPART_PORT, &part, 0) == CURLUE_OK) a.port = part;
    curl_free(part);
    out = a;
  }
  curl_url_cleanup(h);
  return out;
}

// curl takes a smaller return value as a write error, so the full size is reported while the reply
// is thrown away. Only the status code matters to Post.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// A nonzero return makes curl end the transfer, which lets the destructor's join finish without
// waiting for the request timeout.
int Abort(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

bool AnalyticsSender::AcceptableAddress(const std::string& url, std::string* why) {
  auto no = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return no("it holds spaces or control characters");
  const std::string lower = [&] {
    std::string s = url.substr(0, 8);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }();
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
    return no("only http:// and https:// addresses are used");
  GlobalInit();
  std::optional<Address> a = Parse(url);
  if (!a || a->host.empty()) return no("it is not a well-formed address");
  return true;
}

// Only scheme, host and written port are kept. User name, password, path and query can hold
// secrets and stay out of the log.
std::string AnalyticsSender::AddressForLog(const std::string& url) {
  std::optional<Address> a = Parse(url);
  if (!a) return "(unreadable address)";
  return a->scheme + "://" + a->host + (a->port.empty() ? "" : ":" + a->port);
}

// The thread starts in the body, when all members are initialized, because Run uses them at once.
// The queue is held by reference and must outlive the sender.
AnalyticsSender::AnalyticsSender(AnalyticsQueue& queue, Options options)
    : queue_(queue), options_(options), rng_(std::random_device{}()) {
  GlobalInit();
  worker_ = std::thread([this] { Run(); });
}

AnalyticsSender::~AnalyticsSender() {
  {
    // stop_ is set under the lock so that the worker cannot check it, miss the notification and
    // then sleep on. After the join, FlushLog writes whatever the worker noted last.
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
  FlushLog();
}

void AnalyticsSender::Note(LogLevel level, std::string line) {
  std::lock_guard lock(mu_);
  // Lines beyond 64 are discarded, so memory stays bounded if the owner does not call FlushLog.
  if (lines_.size() < 64) lines_.emplace_back(level, std::move(line));
}

void AnalyticsSender::FlushLog() {
  std::vector<std::pair<LogLevel, std::string>> lines;
  {
    std::lock_guard lock(mu_);
    lines.swap(lines_);
  }
  for (auto& [level, line] : lines) Log::Write(level, line);
}

void AnalyticsSender::SetCollector(const std::string& url, const std::string& apiKey) {
  std::string why;
  std::string use = url;
  if (!url.empty() && !AcceptableAddress(url, &why)) {
    // The address itself may carry a secret: only the reason goes to the log.
    Log::Warn("analytics: the collector address setting is refused (", why, "); nothing is sent");
    // A refused address replaces the previous one with an empty string, so sending stops instead
    // of going on to the old collector.
    use.clear();
  }
  {
    std::lock_guard lock(mu_);
    // Unchanged settings return without waking the worker, so this may be called often.
    if (use == url_ && apiKey == key_) return;
    url_ = use;
    key_ = apiKey;
    work_ = true;
  }
  cv_.notify_all();
}

void AnalyticsSender::SetAllowed(bool allowed) {
  {
    std::lock_guard lock(mu_);
    if (allowed_ == allowed) return;
    allowed_ = allowed;
    work_ = true;
  }
  cv_.notify_all();
}

// This does not cut a back-off short: Run still waits for retryAt after a failure.
void AnalyticsSender::Wake() {
  {
    std::lock_guard lock(mu_);
    work_ = true;
  }
  cv_.notify_all();
}

// The wait doubles with each failure up to the maximum. With a first wait of 2 s and a maximum of
// 60 s, it runs 2, 4, 8, 16, 32, 60. The exponent stops at 30 to keep the power in a sensible
// range.
double AnalyticsSender::BackoffSeconds(int failuresInARow) const {
  if (failuresInARow < 1) return 0;
  const double wait = options_.backoffFirstSeconds * std::pow(2.0, std::min(failuresInARow - 1, 30));
  return std::min(wait, options_.backoffMaxSeconds);
}

void AnalyticsSender::Run() {
  int inARow = 0;
  SenderClock::time_point retryAt = SenderClock::now();
  std::string lastUrl;
  while (!stop_) {
    std::string url, key;
    {
      std::unique_lock lock(mu_);
      // Sleep until there is something to do and a back-off (if any) has run out.
      for (;;) {
        if (stop_) return;
        const bool ready = allowed_ && !url_.empty() && work_;
        // A different address skips the back-off, which belonged to the old one; a changed key
        // alone still waits it out.
        if (ready && (inARow == 0 || url_ != lastUrl || SenderClock::now() >= retryAt)) break;
        if (ready) cv_.wait_until(lock, retryAt);
        else cv_.wait(lock);
      }
      url = url_;
      key = key_;
      // Cleared before sending, so a Wake during the transfers sets it again and the queue is
      // looked at once more.
      work_ = false;
    }
    if (url != lastUrl) {
      // A new address starts afresh.
      inARow = 0;
      lastUrl = url;
    }
    // Send until the queue is empty or the collector fails.
    while (!stop_) {
      std::optional<AnalyticsQueue::Batch> batch = queue_.NextBatch(options_.batchSize);
      if (!batch) break;
      std::string body = "{\"batch_id\":\"" + batch->id + "\",\"events\":[";
      // The events are already JSON objects as text, so they are joined with commas and not
      // quoted.
      for (size_t i = 0; i < batch->events.size(); ++i) body += (i ? "," : "") + batch->events[i];
      body += "]}";
      std::string why;
      ++attempts_;
      if (Post(url, key, batch->id, body, &why)) {
        // The rows go only after a 2xx answer. A kill before this line sends the batch again under
        // the same id.
        queue_.Acknowledge(batch->id);
        ++acknowledged_;
        if (inARow > 0)
          Note(LogLevel::Info, Log::Concat("analytics: the collector at ", AddressForLog(url), " takes batches again"));
        inARow = 0;
        {
          std::lock_guard lock(mu_);
          // The setter that made the change also set work_, so the outer loop picks up the new
          // settings without another Wake.
          if (url_ != url || !allowed_) break;  // changed meanwhile: start over with the new settings
        }
        continue;
      }
      // A transfer ended by the destructor is not counted or logged as a failure; its batch stays
      // in the queue for the next run.
      if (stop_) return;
      ++failures_;
      ++inARow;
      std::uniform_real_distribution<double> jitter(0.5, 1.0);
      // The random factor spreads out clients that failed together: a back-off of 8 s becomes
      // something between 4 and 8 s.
      const double wait = BackoffSeconds(inARow) * jitter(rng_);
      retryAt = SenderClock::now() + std::chrono::duration_cast<SenderClock::duration>(std::chrono::duration<double>(wait));
      // Only the first failure in a row is logged, so a long outage gives one line, and one more
      // when batches are taken again.
      if (inARow == 1)
        Note(LogLevel::Warning, Log::Concat("analytics: the collector at ", AddressForLog(url),
                                            " did not take a batch (", why, "); it is sent again later"));
      std::lock_guard lock(mu_);
      work_ = true;  // the batch is still waiting
      break;
    }
  }
}

bool AnalyticsSender::Post(const std::string& url, const std::string& key, const std::string& batchId,
                           const std::string& body, std::string* why) {
  CURL* c = curl_easy_init();
  if (!c) {
    *why = "no transfer handle";
    return false;
  }
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/json");
  headers = curl_slist_append(headers, ("X-Batch-Id: " + batchId).c_str());
  if (!key.empty()) headers = curl_slist_append(headers, ("X-Api-Key: " + key).c_str());
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed, so its 3xx status counts as a failure below and the key header
  // goes to no other address.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from a worker thread
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // curl keeps only the pointer, so body has to stay alive and unchanged until curl_easy_perform
  // returns.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeoutMs));
  // This limit covers the whole transfer, including the connection phase that has its own limit
  // above.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.requestTimeoutMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  // Progress reporting is off by default, and without this line curl would not call Abort.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Abort);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop_);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  if (rc != CURLE_OK) {
    // curl's message may name the address; the code's own text does not.
    *why = curl_easy_strerror(rc);
    return false;
  }
  // curl reports success for any complete HTTP reply, a 500 included, so the status decides
  // whether the batch was taken.
  if (status < 200 || status > 299) {
    *why = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace junk
