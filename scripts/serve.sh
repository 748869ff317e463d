#!/usr/bin/env bash
# usage: serve.sh DIR [DIRECTIVES]
# Serves DIR/www on https://localhost:18443 until it is stopped, offering HTTP/2 as a CDN does.
# DIRECTIVES are further ones for nginx, as "limit_rate 16k;".
# The throw-away certificate is DIR/cert.pem, and each request is a line of DIR/access.log.
set -euo pipefail

dir=$(realpath "${1:?usage: serve.sh DIR [DIRECTIVES]}")
directives=${2-}

[[ -f $dir/cert.pem ]] ||
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 2 \
    -subj /CN=localhost -addext subjectAltName=DNS:localhost \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null

# One process that stays the user who started it, with all of its files in DIR.
cat >"$dir/nginx.conf" <<CONF
daemon off;
master_process off;
pid nginx.pid;
events {}
http {
  log_format requests '\$uri';
  access_log access.log requests;
  log_not_found off;
  client_body_temp_path temp;
  fastcgi_temp_path temp;
  proxy_temp_path temp;
  scgi_temp_path temp;
  uwsgi_temp_path temp;
  server {
    listen 127.0.0.1:18443 ssl http2;
    ssl_protocols TLSv1.2 TLSv1.3;
    ssl_certificate cert.pem;
    ssl_certificate_key key.pem;
    root www;
    $directives
  }
}
CONF

PATH=$PATH:/usr/sbin exec nginx -e stderr -p "$dir" -c nginx.conf
