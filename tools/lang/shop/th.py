TEXT = {
    'UI_Ad_Label': 'โฆษณา',
    'UI_Ad_Slogan': 'ด่านใหม่ทุกสัปดาห์ พาทีมของคุณมาเลย!',
    'UI_Ad_Reward_In': 'รับรางวัลใน {0:d} วิ',
    'UI_Ad_Ends_In': 'จบใน {0:d} วิ',
    'UI_Ad_Rewarded': 'ได้รับรางวัลแล้ว!',
    'UI_Ad_Close': 'ปิด',
    'UI_Ad_Loading': 'กำลังโหลด…',
    'UI_Consent_Title': 'ความเป็นส่วนตัว',
    'UI_Consent_Des': 'รางวัลฟรีมาจากโฆษณา กรุณาตอบคำถามทั้งสองข้อ',
    'UI_Consent_Policy': 'ฉันยอมรับนโยบายความเป็นส่วนตัวและการปรับปรุง',
    'UI_Consent_Notice': 'ฉันยอมรับประกาศเกี่ยวกับโฆษณา',
    'UI_Consent_OK': 'ยืนยัน',
}
