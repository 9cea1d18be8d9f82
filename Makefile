# The two commands a developer and CI need: `make test` and `make run`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := cmake ninja-build ccache g++ pkg-config qt6-base-dev libsqlite3-dev libzip-dev \
            libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev poppler-utils \
            xvfb xauth fonts-dejavu-core fonts-croscore fonts-wine qt6-translations-l10n
PACKAGES += libssl-dev python3
PACKAGES += libgmime-3.0-dev python3-aiosmtpd libsecret-1-dev gnome-keyring dbus

.PHONY: deps configure build test run bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	cd $(BUILD)/program && ./VOR

bench: build
	@status=0; for b in $(BUILD)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; $$b || status=1; \
	done; exit $$status

clean:
	rm -rf $(BUILD)
