// The local stand-in for the backup service (tests/backup_stand_in.py) for page
// scenarios: a throwaway certificate authority made with the openssl tool, the
// server on a free loopback port, and the program environment pointing at it.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const script = path.resolve(
  fileURLToPath(new URL('.', import.meta.url)),
  '../../tests/backup_stand_in.py',
);

export interface BackupStandIn {
  /** VESPREL_BACKUP_URL, _TOKEN and _CA_FILE for the program. */
  env: Record<string, string>;
  stop(): void;
}

function makeCertificates(dir: string) {
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  const openssl = (args: string[]) => execFileSync('openssl', args, { cwd: dir, stdio: 'ignore' });
  writeFileSync(
    path.join(dir, 'server.ext'),
    'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' +
      'keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n',
  );
  openssl(
    ['req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2']
      .concat(['-subj', '/CN=Vesprel Stand-in Test CA'])
      .concat(['-addext', 'basicConstraints=critical,CA:TRUE'])
      .concat(['-addext', 'keyUsage=critical,keyCertSign,cRLSign']),
  );
  openssl(['req', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1']);
  openssl(
    ['x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key'].concat([
      '-CAcreateserial',
      '-out',
      'server.pem',
      '-days',
      '2',
      '-extfile',
      'server.ext',
    ]),
  );
}

function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the backup stand-in did not start')), 15_000);
    child.stdout?.setEncoding('utf8');
    child.stdout?.on('data', (chunk: string) => {
      out += chunk;
      const end = out.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve(out.slice(0, end).trim());
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the backup stand-in ended (status ${code}) before starting`));
    });
  });
}

export async function startBackupStandIn(): Promise<BackupStandIn> {
  const dir = mkdtempSync(path.join(tmpdir(), 'vesprel-standin-'));
  const token = 'stand-in-token-e2e';
  makeCertificates(dir);
  // Its standard input stays open while it should run: closing it stops it.
  const child = spawn(
    'python3',
    [script, path.join(dir, 'server.pem'), path.join(dir, 'server.key'), token],
    { stdio: ['pipe', 'pipe', 'ignore'] },
  );
  const stop = () => {
    child.stdin?.end();
    if (child.exitCode === null) setTimeout(() => child.kill('SIGKILL'), 2_000).unref();
    rmSync(dir, { recursive: true, force: true });
  };
  let port: number;
  try {
    port = Number(await firstLine(child));
  } catch (error) {
    child.kill('SIGKILL');
    stop();
    throw error;
  }
  return {
    env: {
      VESPREL_BACKUP_URL: `https://127.0.0.1:${port}/api/v1`,
      VESPREL_BACKUP_TOKEN: token,
      VESPREL_BACKUP_CA_FILE: path.join(dir, 'ca.pem'),
    },
    stop,
  };
}
