import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from './commands';
import { ImageUploader, imageFileProblem, maxImageBytes } from './ImageUploader';

vi.mock('./commands', () => ({ uploadFile: vi.fn() }));
const uploadFile = vi.mocked(commands.uploadFile);

describe('imageFileProblem', () => {
  it.each([
    [{ type: 'image/png', size: maxImageBytes }, null],
    [{ type: 'image/png', size: maxImageBytes + 1 }, 'Image must be under 5 MB'],
    [{ type: 'image/bmp', size: 10 }, null],
    [{ type: 'image/x-icon', size: 10 }, null],
    [{ type: '', size: 10 }, 'Please select an image file'],
    [{ type: 'application/pdf', size: 10 }, 'Please select an image file'],
  ])('%j gives %j', (file, problem) => {
    expect(imageFileProblem(file)).toBe(problem);
  });
});

describe('ImageUploader', () => {
  beforeEach(() => {
    uploadFile.mockReset();
  });
  afterEach(cleanup);

  const file = (name: string, type: string) => new File(['x'], name, { type });

  function pick(input: HTMLInputElement, chosen: File) {
    Object.defineProperty(input, 'files', { value: [chosen], configurable: true });
    fireEvent.change(input);
  }

  it('refuses a file that is not an image, then uploads a valid one and clears the message', async () => {
    let finish: (v: commands.UploadedFile) => void = () => {};
    uploadFile.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const onUploaded = vi.fn();
    render(<ImageUploader projectId="p1" onUploaded={onUploaded} entityType="place" />);
    const input = screen.getByTestId('image-uploader-input') as HTMLInputElement;

    pick(input, file('notes.txt', 'text/plain'));
    expect(screen.getByRole('alert').textContent).toBe('Please select an image file');
    expect(uploadFile).not.toHaveBeenCalled();

    pick(input, file('a.png', 'image/png'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('button', { name: 'Upload image' })).toHaveProperty('disabled', true);
    await act(async () => finish({ url: '/asset/x', filename: 'a.png', size: 1 }));
    expect(onUploaded).toHaveBeenCalledWith('/asset/x');
    expect(uploadFile.mock.calls[0].slice(0, 1)).toEqual(['p1']);
    expect(uploadFile.mock.calls[0][2]).toBe('place');
    expect(screen.getByRole('button', { name: 'Upload image' })).toHaveProperty('disabled', false);
  });

  it('shows the failure, keeps the old picture and lets the same file be picked again', async () => {
    uploadFile.mockRejectedValueOnce('disk full');
    const onUploaded = vi.fn();
    render(<ImageUploader projectId="p1" currentUrl="/asset/old" onUploaded={onUploaded} />);
    const input = screen.getByTestId('image-uploader-input') as HTMLInputElement;
    const chosen = file('a.png', 'image/png');

    await act(async () => pick(input, chosen));
    expect(screen.getByRole('alert').textContent).toBe('Upload failed. Please try again.');
    expect(onUploaded).not.toHaveBeenCalled();
    expect(screen.getByAltText('Upload preview').getAttribute('src')).toBe('/asset/old');
    expect(input.value).toBe('');

    uploadFile.mockResolvedValueOnce({ url: '/asset/new', filename: 'a.png', size: 1 });
    await act(async () => pick(input, chosen));
    expect(onUploaded).toHaveBeenCalledWith('/asset/new');
  });

  it('stores only the first of several dropped files', async () => {
    uploadFile.mockResolvedValue({ url: '/asset/1', filename: '1.png', size: 1 });
    render(<ImageUploader projectId="p1" onUploaded={() => {}} />);
    const well = screen.getByRole('button', { name: 'Upload image' });
    const files = [
      file('1.png', 'image/png'),
      file('2.png', 'image/png'),
      file('3.gif', 'image/gif'),
    ];
    await act(async () => {
      fireEvent.drop(well, { dataTransfer: { files } });
    });
    expect(uploadFile).toHaveBeenCalledTimes(1);
    expect((uploadFile.mock.calls[0][1] as File).name).toBe('1.png');
  });
});
